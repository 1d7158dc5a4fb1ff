// Updates while the operator waits: an editor's, or a named entry's of the
// list of updates that are not an editor's; the check that nothing else is sent.
#include "platform/db/NotEditors.h"

#include <QtCore/QtGlobal>
#include <string>

#include "platform/db/Db.h"
#include "platform/db/WindowThread.h"

namespace db {

#ifdef NDEBUG
std::atomic<bool> checkEditorWrites{false};
#else
std::atomic<bool> checkEditorWrites{true};
#endif
std::atomic<void (*)(const char* text)> editorWriteFault{nullptr};

namespace {
thread_local const noteditor::Reason* innermostReason = nullptr;
thread_local int editorWrites = 0;   // EditorWrite scopes open on this thread
}  // namespace

NotAnEditor::NotAnEditor(noteditor::Why why) : outer_(innermostReason) { innermostReason = &noteditor::reasons[size_t(why)]; }
NotAnEditor::~NotAnEditor() { innermostReason = outer_; }
const noteditor::Reason* NotAnEditor::open() { return innermostReason; }

EditorWrite::EditorWrite() { ++editorWrites; }
EditorWrite::~EditorWrite() { --editorWrites; }
bool EditorWrite::open() { return editorWrites > 0; }

namespace window {

void uneditedUpdate(const QString& sql) {
    if (editorWrites > 0 || innermostReason || !atWork() || firstWord(sql).compare(QLatin1String("update"), Qt::CaseInsensitive) != 0) return;
    const std::string text =
        "An update was sent while the operator's press or the timer's tick ran, neither by an editor nor under a reason of the list "
        "of updates that are not editors: \"" +
        sql.simplified().left(400).toStdString() +
        "\". Written from a form, it would put back a value another desk saved meanwhile. Make the press an editor: edits::write "
        "(fleet::RowEditor, or edits::plan with a db::EditorWrite scope around what it planned) writes only the fields the "
        "operator changed, each while the row still holds what the form was filled from. Only a stamp, a counter, a status "
        "step, a derived figure, a conditional write or the login state is named on the list (platform/db/NotEditors.h) with "
        "a db::NotAnEditor scope of its entry around it.";
    if (auto* fault = editorWriteFault.load()) return fault(text.c_str());
    // Without a hook (a debug build) it is said, and the statement runs.
    qCritical("%s", text.c_str());
}

}  // namespace window
}  // namespace db
