#pragma once
// The window's thread as the database layer knows it: where each Waiting was
// made, and whether the thread is doing what the operator waits for.
namespace db {
class Waiting;
namespace window {
// `w` was made on the calling thread.
bool home(const Waiting* w);
// A statement is about to run in place on the calling thread: refused, with
// checkWindowThread set, when that is a window's thread doing the operator's work.
void inPlace(const char* what);
}  // namespace window
}  // namespace db
