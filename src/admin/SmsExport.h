#pragma once
// Export > SMS: turns a list of member and cell numbers into ready-made
// messages for a mail-to-SMS gateway, one pass per ticked template; sends
// nothing itself.
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>
#include <array>
#include <functional>

#include "admin/SmsLines.h"

class Shell;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db { class Connection; }
struct Session;

namespace sms {

struct PassOutcome {
    QString list, errors;   // the files' paths
    int written = 0, refused = 0;
};
// The cell list's next line into `line`; false after the last.
using LineSource = std::function<bool(QString& line)>;
// One template's pass over the lines: the SMS list and the error list in the
// reports folder (named by `now`; a name an earlier pass of this run wrote,
// listed in `earlier`, is taken as name_2 ... from the start), members looked
// up a thousand at a time, and the audit row of templates 6 to 9 after the
// files are in place.
PassOutcome pass(db::Connection& c, const Session& s, int templateNo, const LineSource& next, const Dates& d, const Phone& tel,
                 const QDateTime& now, QStringList* earlier = nullptr);
PassOutcome pass(db::Connection& c, const Session& s, int templateNo, const QStringList& lines, const Dates& d, const Phone& tel,
                 const QDateTime& now, QStringList* earlier = nullptr);

}  // namespace sms

class SmsExportPanel : public QFrame {
public:
    explicit SmsExportPanel(Shell& w);
    QLabel *Label904, *Label966, *Label976, *Label906, *Label1463, *Label1464;
    QLineEdit* Edit172;
    QPushButton *Button80, *RunSms, *CloseSMS;
    QCheckBox *CheckBox421, *CheckBox404, *CheckBox329, *CheckBox277, *CheckBox52, *CheckBox45, *CheckBox43, *CheckBox44, *CheckBox42;
    std::array<QCheckBox*, 9> boxes{};   // in the order of the passes
    QDateEdit *ddt2, *SMS2, *SmS3, *sms4, *sms5, *dt58, *dt59, *dt60, *DateTimePicker1;
    QLabel* SmsSaid;   // what the last run did

    void SMS1Click();
    void Button80Click();
    void RunSmsClick();
    void CloseSMSClick();

private:
    Shell& w;
};
