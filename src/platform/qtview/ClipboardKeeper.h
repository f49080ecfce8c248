#pragma once
// The system clipboard as a whole: everything it holds (every format with its data: text, rich text,
// images, file lists, ...) kept and given back, and plain text put on it. Without a GUI application
// these do nothing.
#include <memory>
#include <string>

class ClipboardContents;

struct ClipboardKeep {
  ClipboardKeep();
  ~ClipboardKeep();
  ClipboardKeep(ClipboardKeep&&) noexcept;
  ClipboardKeep& operator=(ClipboardKeep&&) noexcept;
  std::unique_ptr<ClipboardContents> Contents;
};

// Copies every format the clipboard holds now.
ClipboardKeep KeepClipboard();
// Empties the clipboard and puts back every format kept (an empty keep leaves it empty).
void RestoreClipboard(const ClipboardKeep& kept);
// Empties the clipboard and puts the text on it.
void PutClipboardText(const std::string& text);
