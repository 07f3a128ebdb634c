// What an operation under way must not leave behind should the process end before it does.
#pragma once

#include <functional>

namespace ui {

// What an operation under way must not leave behind should the process end before it does (a
// half-written file): `undo` runs in EndProcess, before the end, for as long as the guard lives.
class UndoAtEnd {
public:
    explicit UndoAtEnd(std::function<void()> undo);
    ~UndoAtEnd();
    UndoAtEnd(const UndoAtEnd&) = delete;
    UndoAtEnd& operator=(const UndoAtEnd&) = delete;

private:
    int id_;
};

}  // namespace ui
