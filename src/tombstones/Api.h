#pragma once
// What other subsystems may ask of the tombstone register.
class TombstonesApi {
public:
    virtual ~TombstonesApi() = default;
    // Opens the tombstone panel as the menu does (its rights asked there).
    virtual void openTombstones() = 0;
};
