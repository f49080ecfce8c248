#pragma once
// A form: a window's control models, found by name and kind in creation order.
// Control arrays share a name and differ by Index (0, 1, ...); a plain control has Index -1.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"

namespace ctl {

class Form {
 public:
  explicit Form(std::string name = {}) : name_(std::move(name)) {}
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form() = default;

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top, int width, int height);

  // Adds a control of type T. A name that is already taken with the same index, or an array entry
  // whose name belongs to a plain control (or the reverse), is a programming error.
  template <class T>
  T& Add(const std::string& name, int index = -1, Control* container = nullptr) {
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    Adopt(std::move(owned), name, index, container);
    return ref;
  }

  // Finds a control by name (case-insensitive, as the classic forms are) and index; nullptr if none.
  Control* Find(const std::string& name, int index = -1) const;
  // Finds a control of a given type; nullptr if missing or of another kind.
  template <class T>
  T* FindAs(const std::string& name, int index = -1) const {
    return dynamic_cast<T*>(Find(name, index));
  }
  // Like FindAs, but a missing control is a programming error (std::out_of_range).
  template <class T>
  T& Get(const std::string& name, int index = -1) const {
    T* c = FindAs<T>(name, index);
    if (!c) throw std::out_of_range("no control " + name + " of that kind on form " + name_);
    return *c;
  }

  // Every control in creation order.
  const std::vector<Control*>& Controls() const { return order_; }
  // Every control of one kind, in creation order.
  std::vector<Control*> OfKind(Kind kind) const;
  // The members of a control array, ordered by Index.
  std::vector<Control*> Array(const std::string& name) const;
  // The controls inside a container (a frame or a picture box), in creation order.
  std::vector<Control*> InContainer(const Control* container) const;

  // Window events (Load, Unload with its Cancel, Resize); the window's handlers are named after them.
  Handler Load;
  std::function<void(int& Cancel)> Unload;
  Handler Resize;
  // Asks to close the form: raises Unload; true when nobody cancelled.
  bool RequestUnload();

  // Views only: runs after a change of the form's own properties.
  std::function<void(Form&)> ViewRefresh;

 private:
  void Adopt(std::unique_ptr<Control> c, const std::string& name, int index, Control* container);
  void Refresh() {
    if (!ViewRefresh) return;
    FpTrapSuspend view;
    ViewRefresh(*this);
  }

  std::string name_;
  std::string caption_;
  bool visible_ = false;
  bool enabled_ = true;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::vector<std::unique_ptr<Control>> owned_;
  std::vector<Control*> order_;
};

}  // namespace ctl
