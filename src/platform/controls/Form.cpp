#include "platform/controls/Form.h"

#include <algorithm>
#include <strings.h>

namespace ctl {

static bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

void Form::SetCaption(const std::string& text) {
  if (caption_ == text) return;
  caption_ = text;
  Refresh();
}

void Form::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  Refresh();
}

void Form::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Refresh();
}

void Form::Move(int left, int top, int width, int height) {
  if (left_ == left && top_ == top && width_ == width && height_ == height) return;
  bool resized = width_ != width || height_ != height;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Refresh();
  if (resized && Resize) {
    FpTrapGuard handler;
    Resize();
  }
}

bool Form::RequestUnload() {
  int cancel = 0;
  if (Unload) {
    FpTrapGuard handler;
    Unload(cancel);
  }
  return cancel == 0;
}

void Form::Adopt(std::unique_ptr<Control> c, const std::string& name, int index, Control* container) {
  if (name.empty()) throw std::invalid_argument("a control needs a name (form " + name_ + ")");
  if (index < -1) throw std::invalid_argument("bad control array index for " + name);
  for (Control* other : order_) {
    if (!SameName(other->name_, name)) continue;
    if (other->index_ == index) throw std::invalid_argument("control " + name + " exists twice");
    if ((other->index_ == -1) != (index == -1))
      throw std::invalid_argument("control " + name + " is both a plain control and an array");
  }
  if (container && container->parent_ != this)
    throw std::invalid_argument("container of " + name + " is on another form");
  c->name_ = name;
  c->index_ = index;
  c->parent_ = this;
  c->container_ = container;
  order_.push_back(c.get());
  owned_.push_back(std::move(c));
}

Control* Form::Find(const std::string& name, int index) const {
  for (Control* c : order_) {
    if (c->index_ == index && SameName(c->name_, name)) return c;
  }
  return nullptr;
}

std::vector<Control*> Form::OfKind(Kind kind) const {
  std::vector<Control*> out;
  for (Control* c : order_) {
    if (c->kind_ == kind) out.push_back(c);
  }
  return out;
}

std::vector<Control*> Form::Array(const std::string& name) const {
  std::vector<Control*> out;
  for (Control* c : order_) {
    if (c->index_ >= 0 && SameName(c->name_, name)) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Control* a, const Control* b) { return a->index_ < b->index_; });
  return out;
}

std::vector<Control*> Form::InContainer(const Control* container) const {
  std::vector<Control*> out;
  for (Control* c : order_) {
    if (c->container_ == container) out.push_back(c);
  }
  return out;
}

}  // namespace ctl
