#pragma once
// Export > Mailing List: the people of the mailing list looked at by a typed
// condition (the first twelve), and lists of them imported from text files.
#include <QtWidgets/QFrame>

#include "admin/MailConditions.h"
#include "shared/Files.h"

class Shell;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db { class Connection; }
namespace ui { class StringGrid; }

namespace maillist {
// Reads the file a line at a time and stores every line as a person, all in
// one save; a file over maxMB megabytes, or a line with fewer than ten commas,
// refuses the whole file (named in the error); empty lines are passed over.
// Returns the people stored.
int importFile(db::Connection& c, const QString& path, int maxMB = files::kImportLimitMB);
// The preview's query: the first twelve people the condition selects.
QString previewSql(const Condition& cond);
}  // namespace maillist

class MailingListPanel : public QFrame {
public:
    explicit MailingListPanel(Shell& w);
    QLabel* Label962;
    QLineEdit* Edit187;
    QPushButton *Exec, *Impor, *CloseMail;
    ui::StringGrid* StringGrid4;
    QFrame* Panel21;
    QLineEdit* Edit192;
    QPushButton *GetFileName, *beginimport, *CancelImport;
    QLabel* MailSaid;   // a refusal, or what the last import stored

    void MailingList1Click();
    void ExecClick();
    void ImporClick();
    void GetFileNameClick();
    void beginimportClick();
    void CancelImportClick();
    void CloseMailClick();

private:
    Shell& w;
    bool preview();
};
