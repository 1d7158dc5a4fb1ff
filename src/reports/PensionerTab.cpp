// The Pensioners tab's buttons: the agency's deduction file and the tools
// for its answers. Each runs on the window; its result stands in PensResult.
#include "reports/PensionerTab.h"

#include <QtCore/QDir>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "shell/AdminTrace.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/BankFiles.h"
#include "reports/ReportPanel.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

namespace bankfiles {

namespace {

// The joined path is turned to the platform's separators as the last step, so the labels show it
// the way the user would type it.
QString native(const QString& folder, const QString& name) { return QDir::toNativeSeparators(QDir(folder).filePath(name)); }

// UpLede shows its progress on the administrator's panel.
class AdminShow : public UpLedeShow {
public:
    // Holds the window by reference, so an AdminShow must not outlive the Shell. The UpLede button
    // makes one on the stack for a single run.
    explicit AdminShow(Shell& w) : w_(w) {}
    void member(const QString& lidno) override {
        // The panel is looked up at every call and may be absent; the progress is then dropped and
        // the run goes on.
        if (auto* a = w_.get<AdminApi>()) a->setStatus(6, lidno);
    }
    void date(const QDate& d) override {
        if (auto* a = w_.get<AdminApi>()) a->setDate1(d);
    }
    void set(const QString& lidno) override {
        if (auto* a = w_.get<AdminApi>()) a->setStatus(7, lidno);
    }

private:
    Shell& w_;
};

// Gives the counts and the path on the first line, then the outcome's faults below it. The path is
// filled in last, so a percent sign in a folder name cannot be taken for a marker still waiting
// for its value.
QString toolText(const QString& what, const ToolOutcome& o) {
    QStringList t{QStringLiteral("%1: %2 of %3 lines done; written %4").arg(what).arg(o.done).arg(o.lines).arg(QDir::toNativeSeparators(o.output))};
    t << o.faults.lines();
    return t.join(QLatin1Char('\n'));
}

}  // namespace

// The handlers connected here keep references to the panel and the window and run long after this
// function has returned, so both must live as long as the tab's widgets.
void addPensionerTools(ReportPanel& r, Shell& w) {
    QWidget* tab = r.TabSheet6;
    auto* result = ui::make<QPlainTextEdit>(tab, "PensResult");
    result->setReadOnly(true);
    result->setGeometry(16, 306, 900, 76);

    auto show = [result](const QString& text) { result->setPlainText(text); };
    // The names and captions are string literals and outlive the table. The table itself is local,
    // so whatever a handler needs later is copied out of it in the loop below.
    struct Tool {
        const char* name;
        const char* caption;
        const char* what;   // for a refusal: "You may not <what>: ..."
        std::function<QString()> labelText;   // the files it really reads and writes
        std::function<QString()> run;
    };
    const Config& cfg = w.session.config;
    // Gives a function, not a path: the folder is worked out from the configuration when the label
    // text is made, hence the second pair of brackets in ex("Pens_Out.Txt")().
    auto ex = [&w](const char* n) {
        return [&w, n] { return native(exchangeFolder(w.session.config), QString::fromLatin1(n)); };
    };
    // Gives the path itself, unlike ex. It is called inside labelText, so the configuration is
    // still read late.
    auto rootFile = [&w](const char* n) { return native(exchangeRoot(w.session.config), QString::fromLatin1(n)); };
    (void)cfg;
    const Tool tools[] = {
        {"Button63", "Export Pensioners", "export the pensioner deductions",
         [ex] { return QStringLiteral("Creates file %1 . This is the e-mail for cps.").arg(ex("Pens_Out.Txt")()); },
         [&w] {
             // The day is taken at the press of the button, so a window left open past midnight
             // exports with the new date.
             const PensionOutcome o = pensionerExport(w.db(), w.session.config, sysinfo::today());
             return QStringLiteral("Export Pensioners: %1 exported (%2 cents), %3 over the limit, %4 start dates set, %5 errors; written %6")
                 .arg(o.exported)
                 .arg(o.cents)
                 .arg(o.failed)
                 .arg(o.started)
                 .arg(o.errors)
                 .arg(QDir::toNativeSeparators(o.files.join(QStringLiteral(", "))));
         }},
        {"Button60", "No Pens Note", "list the pensioners without a pension note",
         [] { return QStringLiteral("Creates file %1. This is a report of all pensioners.").arg(native(files::reportsFolder(), QStringLiteral("Pens_Check.csv"))); },
         [&w] { return toolText(QStringLiteral("No Pens Note"), noPensNote(w.db())); }},
        {"Pens_Fail", "Pens Failed", "mark the agency's failed pensioners",
         [rootFile] {
             return QStringLiteral("Updates failed pensioners. Reads file %1, and sets the flag as failed. Writes file %2 as a result.")
                 .arg(rootFile("fix_pens_now_fail.csv"), rootFile("read_pens_fail.csv"));
         },
         [&w] { return toolText(QStringLiteral("Pens Failed"), pensFailed(w.db(), w.session.config, w.session.UserName)); }},
        {"SendGre", "SendGre", "make the pensioners' report for greta",
         [ex] { return QStringLiteral("Creates report for greta. Reads file %1, in format lidno :9, amount 3. Creates file %2.").arg(ex("greta.csv")(), ex("gre_Out.Csv")()); },
         [&w] {
             return toolText(QStringLiteral("SendGre"), sendGre(w.db(), w.session.config, w.session.config.value(QStringLiteral("ShortDateFormat")),
                                                               sysinfo::today()));
         }},
        {"uplede", "UpLede", "fix the pensioners' start dates",
         [ex] { return QStringLiteral("This is a fix for joindates. Reads %1, in format lidno 9. Creates file %2.").arg(ex("pens.txt")(), ex("New.csv")()); },
         [&w] {
             // Must stand until upLede returns, which is given its address.
             AdminShow shown(w);
             return toolText(QStringLiteral("UpLede"), upLede(w.db(), w.session.config, w.session.config.value(QStringLiteral("ShortDateFormat")), &shown));
         }},
        {"GetTipe", "GetTipe", "make the agency's plan file",
         [ex] {
             return QStringLiteral("Creates file for cps that includes member tipe for payments. Reads file %1, format lidno :9, amount :5. Creates file %2, that is send to cps.")
                 .arg(ex("pol_tipe.csv")(), ex("sendme.csv")());
         },
         [&w] { return toolText(QStringLiteral("GetTipe"), getTipe(w.db(), w.session.config)); }},
        {"Fail_Cps", "Fail_Cps", "record the agency's refusals",
         [ex] {
             return QStringLiteral("Read file %1, in format lidno : 8 ,  reason . Inserts 0 amount receipt, whith reason as description. Writes %2.")
                 .arg(ex("fail_imp.csv")(), ex("fail_2.txt")());
         },
         [&w] {
             return toolText(QStringLiteral("Fail_Cps"), failCps(w.db(), w.session.config, w.session.UserName, sysinfo::today()));
         }},
    };
    // Rows are 42 apart: the seven tools start at 12, 54 and so on to 264, and the last label ends
    // at 300, just above the result box at 306. An eighth row would fall on the box, which must
    // then move down.
    int y = 12;
    for (const Tool& t : tools) {
        QPushButton* b = ui::button(tab, t.name, QString::fromLatin1(t.caption), 16, y, 120, 25);
        QLabel* l = ui::label(tab, (QByteArray(t.name) + "Label").constData(), QString(), 146, y, 770, 36);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Copies, because the handlers below would otherwise point into the table after it is
        // gone.
        auto labelText = t.labelText;
        auto run = t.run;
        const QString caption = QString::fromLatin1(t.caption), what = QString::fromLatin1(t.what);
        // The folders come from hvx.conf: the labels are written when the tab is first shown.
        QObject::connect(r.PageControl1, &QTabWidget::currentChanged, l, [l, labelText, &r] {
            if (r.PageControl1->currentWidget() == r.TabSheet6) {
                // A folder that cannot be had shows its message in this label and leaves the other
                // labels to fill theirs. The exception must not travel out through Qt's signal
                // call.
                try {
                    l->setText(labelText());
                } catch (const files::FileError& e) {
                    l->setText(e.message);
                }
            }
        });
        ui::onClick(b, [&w, run, show, caption, what, result] {
            w.session.touch();
            // Asked at each press and before anything is read or written, so a change in the
            // user's rights or the lock counts without building the tab again.
            if (const QString why = pensionerToolRefusal(w.session, what); !why.isEmpty()) {
                result->setPlainText(why);
                return;
            }
            // The run holds up the window's thread, so this text has to be on the screen before it
            // starts.
            result->setPlainText(QStringLiteral("%1: working ...").arg(caption));
            ui::BusyCursor busy;
            ui::pump();
            // When the run breaks off, show is not reached and the box would go on saying
            // "working"; the false result replaces that text.
            if (!w.guard(__PRETTY_FUNCTION__, [&] { show(run()); }))
                result->setPlainText(QStringLiteral("%1 did not finish: see the message.").arg(caption));
        });
        y += 42;
    }
}

// Two conditions must both be met: the user's name stands in PensionerFileUsers, and the session
// is not locked. An empty list contains nobody, so it refuses every user.
QString pensionerToolRefusal(const Session& s, const QString& what) {
    return allow::refusal(what, {allow::unless(!s.config.list(QStringLiteral("PensionerFileUsers")).contains(s.UserName),
                                               QStringLiteral("only the pensioner-file users (PensionerFileUsers in hvx.conf) may use the "
                                                              "Pensioners tab")),
                                 allow::notLocked(s)});
}

}  // namespace bankfiles
