#pragma once
// What other subsystems may ask of the branch sign-up: its two screens, for
// buttons and menu entries other than its own.
class SignupApi {
public:
    virtual ~SignupApi() = default;
    // Members > Branch New: a new application at this branch.
    virtual void openCapture() = 0;
    // Import > New Members: head office's queue of applications.
    virtual void openQueue() = 0;
};
