#pragma once
// One user action of the keypad (a key command, a paste, a list pick): while the outermost
// guard lives, SaveUndoState takes the undo copy only once.
class UserAction {
public:
    UserAction();
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;
};
