// What the staff registers of training, CVs, contracts and contacts cost over
// a branch's link, on 300 users, 500 training manuals, 20 000 CVs, 5 000
// contracts and 50 000 contacts: the manuals' list, the training flags, a
// user's contacts, the CV register's lists and filters, its search, a CV's
// details, a stage, a save and the scan's upload and view, the contracts'
// grid with one's own contract, viewing one and uploading one. Each action
// runs through a proxy that adds 0, 1 and 20 ms of round trip and prints its
// median, statements, round trips and rows scanned beside the same
// statements sent bare.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "StaffData.h"
#include "core/Demo.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"
#include "shell/SharedPanels.h"
#include "staff/ContactPanel.h"
#include "staff/ContractPanel.h"
#include "staff/Contracts.h"
#include "staff/Cv.h"
#include "staff/CvPanel.h"
#include "staff/Demo.h"
#include "staff/TrainPanel.h"
#include "staff/TrainingPanel.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_staff_docs");
// Each table below is refilled when it holds fewer rows than its constant, so raising a number
// rebuilds that table on the next run, while lowering one leaves the larger table in use. The
// names built from kUsers are padded to three digits, and lpad also cuts what is longer: user 1000
// would become 'Staff User 100'. kContracts must stay above kUsers + 1, as the former employees
// make up the rest.
constexpr int kUsers = 300, kManuals = 500, kCvs = 20000, kContracts = 5000, kContacts = 50000;
// This name and branch must agree with the generated rows: user 7 belongs to branch 7 % 20 = 7.
const QString kUser = QStringLiteral("Staff User 007");
const QString kBranch = QStringLiteral("Branch 7");

// The table name goes into the statement's text, since a placeholder can't stand for an
// identifier; the callers pass literals.
int rowsOf(db::Connection& c, const char* table) {
    return int(c.query(QStringLiteral("select count(*) as n from %1").arg(QLatin1String(table))).first().toInt(u"n"));
}

// Aborting ends the whole bench, so that an action which showed or stored nothing never gives a
// fast but meaningless median. No destructors run, so the temporary folders stay behind.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_staff_docs: %s\n", what);
    std::abort();
}

// Fills whatever falls short and keeps the rest, so a database already at this scale is reused. A
// changed insert below therefore has no effect on a full table until that table is emptied.
void generate(db::Connection& c) {
    demo::seedDemo(c);
    c.exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    bench::generateStaffUsers(c, kUsers);
    // Staff User n works at Branch n % 20.
    const QString user = QStringLiteral("concat('Staff User ', lpad(1 + seq % %1, 3, '0'))").arg(kUsers);
    // One document is bound into every statement that stores a file, so the stored files all have
    // the same size.
    const QByteArray pdf = staff::demoPdf(QStringLiteral("A document of the bench"));
    if (rowsOf(c, "trainme") < kManuals) {
        std::printf("Generating %d manuals ...\n", kManuals);
        std::fflush(stdout);
        // A partly filled table is emptied first; otherwise the full set would be added to the
        // leftovers.
        c.exec(QStringLiteral("truncate table trainme"));
        // The branch cycles through four kinds, and every fifth manual names a second one. Row 4
        // gives elt(1) = 'All'; row 15 gives elt(4) = 'Branch 15', with 'Branch 18' as its second.
        // In these texts the space after a modulo sign matters: QString::arg takes a percent sign
        // directly followed by a digit for a place marker.
        c.exec(QStringLiteral("insert into trainme (opname, opdesc, branch, branch1, branch2, imag1) "
                              "select concat('Manual ', lpad(seq, 4, '0'), ' of the branches'), 'What to do, step by step', "
                              "elt(1 + seq % 4, 'All', 'Funeral', 'Admin', concat('Branch ', seq % 20)), "
                              "if(seq % 5 = 0, concat('Branch ', (seq + 3) % 20), ''), '', ? from seq_1_to_%1")
                   .arg(kManuals),
               {pdf});
    }
    if (rowsOf(c, "contacts") < kContacts) {
        std::printf("Generating %d contacts ...\n", kContacts);
        std::fflush(stdout);
        c.exec(QStringLiteral("truncate table contacts"));
        // User and branch come from the same number, so they always match: row 6 belongs to Staff
        // User 007 at Branch 7. That user gets rows 6, 306, 606 and so on, 167 in all, and since
        // each of these divides by 3, all of them have canview 'Y'.
        c.exec(QStringLiteral("insert into contacts (comp, pers, telland, telcell, add1, add2, add3, username, branch, canview) "
                              "select concat('Company ', seq), concat('Person ', seq), '011 555 0101', '082 555 0199', '14 Long Street', "
                              "'Central', '2001', %1, concat('Branch ', (1 + seq % %2) % 20), if(seq % 3 = 0, 'Y', 'N') from seq_1_to_%3")
                   .arg(user)
                   .arg(kUsers)
                   .arg(kContacts));
    }
    if (rowsOf(c, "cvreg") < kCvs) {
        std::printf("Generating %d CVs ...\n", kCvs);
        std::fflush(stdout);
        c.exec(QStringLiteral("truncate table cvreg"));
        // Of a hundred: 15 wait for the branch, 30 are not recommended, 55
        // recommended; of these 40 had the telephonic interview (30
        // recommended), 20 the driving test (15 passed), 10 were hired.
        c.exec(QStringLiteral("insert into cvreg (cvname, cvid, cvdate, recuser, recbranch, datedone, cvcat, brintday, brintres, brintuser, "
                              "brintusdate, telintuser, telintdate, telintres, drivuser, drivdate, drivres, intuser, intdate, intres, cvimag) "
                              "select concat('Applicant ', seq), concat('8', lpad(seq, 12, '0')), now() - interval seq hour, %1, "
                              "concat('Branch ', seq % 20), now() - interval seq hour, "
                              "elt(1 + seq % 9, 'Admin', 'Cashier', 'Driver', 'Finance', 'HR', 'IT', 'Mortuary Assistant', 'Workshop', 'Other'), "
                              "now() - interval seq hour, "
                              "case when seq % 100 < 15 then null when seq % 100 < 45 then 'Not Recommend' else 'Recommend' end, "
                              "if(seq % 100 < 15, null, 'Branch Manager'), if(seq % 100 < 15, null, now()), "
                              "if(seq % 100 between 45 and 84, 'Head Office Clerk', null), if(seq % 100 between 45 and 84, curdate(), null), "
                              "case when seq % 100 between 45 and 74 then 'Recommend' when seq % 100 between 75 and 84 then 'Not Recommend' end, "
                              "if(seq % 100 between 45 and 64, 'Head Office Clerk', null), if(seq % 100 between 45 and 64, curdate(), null), "
                              "case when seq % 100 between 45 and 59 then 'Passed' when seq % 100 between 60 and 64 then 'Failed' end, "
                              "if(seq % 100 between 45 and 54, 'Administrator', null), if(seq % 100 between 45 and 54, curdate(), null), "
                              "if(seq % 100 between 45 and 54, 'Hired', null), if(seq % 10 = 0, ?, null) from seq_1_to_%2")
                   .arg(user)
                   .arg(kCvs),
               {pdf});
    }
    if (rowsOf(c, "contracts") < kContracts) {
        std::printf("Generating %d contracts ...\n", kContracts);
        std::fflush(stdout);
        c.exec(QStringLiteral("truncate table contracts"));
        c.exec(QStringLiteral("insert into contracts (empname, contr) select concat('Staff User ', lpad(seq, 3, '0')), ? from seq_1_to_%1")
                   .arg(kUsers),
               {pdf});
        // 300 staff, 5000 - 300 - 1 = 4699 former employees and the Administrator's row below make
        // exactly kContracts. One row fewer and the check above would refill the table on every
        // run.
        c.exec(QStringLiteral("insert into contracts (empname, contr) select concat('Former Employee ', lpad(seq, 4, '0')), ? from seq_1_to_%1")
                   .arg(kContracts - kUsers - 1),
               {pdf});
        c.exec(QStringLiteral("insert into contracts (empname, contr) values ('Administrator', ?)"), {pdf});
    }
    // Runs even when nothing was inserted. The server's plans, and with them the rows it scans,
    // depend on statistics that bulk inserts can leave out of date.
    c.exec(QStringLiteral("analyze table users, trainme, contacts, cvreg, contracts"));
}

// findText gives -1 for an unknown text, and setting that index clears the choice, so the check
// afterwards catches a missing item.
void pick(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text));
    if (c->currentIndex() < 0) fail("no such item");
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication is constructed, which is when Qt chooses its platform
    // plugin. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the stage, so they are destroyed after it: the folders still exist while the
    // window is taken down.
    QTemporaryDir reports, share;
    qputenv("HVX_REPORTS", reports.path().toUtf8());
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    db::Connection& admin = *stage.admin;
    w.session.config.set(QStringLiteral("ScansShare"), share.path());
    // Copied before anything calls as(), which overwrites both fields; asMe could not restore them
    // otherwise.
    const QString office = w.session.UserBranch, me = w.session.UserName;
    // Changes only the session's two fields and signs nobody in. The change lasts until the next
    // call, so an action that depends on the user sets it in its preparation.
    const auto as = [&w](const QString& name, const QString& branch) {
        w.session.UserName = name;
        w.session.UserBranch = branch;
    };
    const auto asMe = [&] { as(me, office); };
    auto& manuals = *w.get<staff::TrainPanel>();
    auto& flags = *w.get<staff::TrainingPanel>();
    auto& book = *w.get<staff::ContactPanel>();
    auto& cvs = *w.get<staff::CvPanel>();
    auto& contracts = *w.get<staff::ContractPanel>();
    // The same viewer shows both CV scans and contracts, which is why the viewing actions close it
    // before each run.
    auto* viewer = w.get<PdfPanel>();
    const QString upload = QDir(share.path()).filePath(QStringLiteral("upload.pdf"));
    {
        QFile f(upload);
        if (!f.open(QIODevice::WriteOnly) || f.write(staff::demoPdf(QStringLiteral("An uploaded document"))) <= 0) fail("the upload file");
    }
    // A share copy for the view that finds one.
    staff::contracts::upload(admin, w.session, QStringLiteral("Staff User 011"), upload, staff::demoPdf(QStringLiteral("Staff User 011")), QString());

    // The functions stored here run only in measureAll at the end, and most capture locals of main
    // by reference. Such locals must stay in main's own scope; one declared in an inner block
    // would be gone by then.
    std::vector<bench::Action> actions;
    actions.push_back({"manuals: list", 15, asMe, [&] {
                           manuals.raningManual1Click();
                           if (manuals.StringGrid10->cell(0, 1).isEmpty()) fail("no manuals listed");
                       }});
    actions.push_back({"training flags: list", 15, asMe, [&] {
                           flags.raining1Click();
                           if (flags.sg103->cell(0, 1).isEmpty()) fail("no users listed");
                       }});
    actions.push_back({"contacts: a user's list", 15, [&] { as(kUser, kBranch); }, [&] {
                           book.MyContacts1Click();
                           if (book.sg99->cell(0, 1).isEmpty()) fail("no contacts listed");
                       }});
    actions.push_back({"cv: a branch's list", 15, [&] { as(kUser, kBranch); }, [&] {
                           cvs.CVRegister1Click();
                           if (cvs.sg71->cell(1, 1).isEmpty()) fail("no branch CVs listed");
                       }});
    // The same click as for the branch's list, but under this user the rows are expected in sg72
    // instead of sg71.
    actions.push_back({"cv: head office's list", 15, asMe, [&] {
                           cvs.CVRegister1Click();
                           if (cvs.sg72->cell(1, 1).isEmpty()) fail("no CVs listed");
                       }});
    // Returns a function to be run later, so the two texts are captured by value: the parameters
    // end with this call. Both boxes are set before the handler is called. Unlike pick, a text
    // that is not in the box is no error here; it leaves the box without a choice.
    const auto filter = [&](const QString& position, const QString& status) {
        return [&cvs, position, status] {
            cvs.ComboBox221->setCurrentIndex(cvs.ComboBox221->findText(position));
            cvs.ComboBox222->setCurrentIndex(cvs.ComboBox222->findText(status));
            cvs.ComboBox222Change();
        };
    };
    // The filter actions only choose in the boxes and never open the register themselves, so it is
    // opened here as the head office user.
    asMe();
    cvs.CVRegister1Click();
    actions.push_back({"cv: position Driver", 10, asMe, filter(QStringLiteral("Driver"), QString())});
    // One action for each status the module lists, so a status added there is measured without a
    // change here.
    for (const QString& status : staff::cv::statuses())
        actions.push_back({"cv: " + status.toStdString(), 10, asMe, filter(QString(), status)});
    actions.push_back({"cv: Driver, Interview not done", 10, asMe, filter(QStringLiteral("Driver"), QStringLiteral("Interview not done"))});
    // The generated ID numbers are an 8 and the row number padded to 12 digits, so rows 10000 to
    // 19999, half of the register, begin with these nine digits.
    actions.push_back({"cv: search", 15,
                       [&] {
                           cvs.Button622Click();
                           cvs.CvSearchText->setText(QStringLiteral("800000001"));
                       },
                       [&] {
                           cvs.Button624Click();
                           if (cvs.found[2]->text().isEmpty()) fail("the search found fewer than three");
                       }});
    // Selects the first CV of a fixed filter. The trailing brackets run the function that filter
    // returns; without them nothing would be filtered.
    const auto openCv = [&] {
        asMe();
        filter(QStringLiteral("Driver"), QStringLiteral("Interview not done"))();
        cvs.sg72SelectCell(0, 1);
    };
    // Run once now, so that the list is filled when the CV's number is read from it.
    openCv();
    // The number stays fixed for the whole run, and is used as the tranid by reopen and by the
    // scan's preparation.
    const qlonglong cv = cvs.sg72->cell(0, 1).toLongLong();
    // The filter is applied in the preparation, so the run itself covers only the selection of the
    // row.
    actions.push_back({"cv: a CV's details", 15, [&] { filter(QStringLiteral("Driver"), QStringLiteral("Interview not done"))(); },
                       [&] {
                           cvs.sg72SelectCell(0, 1);
                           if (cvs.DetName->text().isEmpty()) fail("no details");
                       }});
    // Clears the recorded interview. Otherwise the CV could drop out of the 'Interview not done'
    // list, and openCv would select another one while this number still named the first.
    const auto reopen = [&admin, cv] { admin.exec(QStringLiteral("update cvreg set intuser = null, intres = null, intdate = null where tranid = ?"), {cv}); };
    actions.push_back({"cv: record a stage", 15,
                       [&, reopen] {
                           // The order matters: the interview is cleared in the database before
                           // the CV is loaded, and the result is chosen last, ready for the tick
                           // that records it.
                           reopen();
                           openCv();
                           pick(cvs.stages[2].result, QStringLiteral("Hired"));
                       },
                       [&] {
                           // The tick itself starts the recording. Qt signals a toggle only when
                           // the state changes, so the box must be unticked when the run begins.
                           cvs.CheckBox514->setChecked(true);
                           if (cvs.stages[2].user->text().isEmpty()) fail("the stage was not recorded");
                       },
                       reopen});
    // Each sample changes the notes: a save of what was loaded is rightly told that nothing changed.
    int saves = 0;
    actions.push_back({"cv: save the details", 15,
                       [&] {
                           openCv();
                           cvs.DetNotes->setPlainText(QStringLiteral("Bench note %1").arg(++saves));
                       },
                       [&] {
                           cvs.Button311Click();
                           if (!cvs.Status->text().contains(QLatin1String("is stored"))) fail("the details were not stored");
                       }});
    actions.push_back({"cv: upload a scan", 10,
                       [&] {
                           openCv();
                           cvs.Button313Click();
                           cvs.CvUploadFile->setText(upload);
                       },
                       [&] {
                           cvs.Button387Click();
                           if (!cvs.DetStatus->text().contains(QLatin1String("is stored"))) fail("the scan was not stored");
                       }});
    // The upload's scan is put back after each of its runs: the view finds one stored beforehand.
    actions.push_back({"cv: view the scan", 10,
                       [&] {
                           // Most generated CVs have no scan, so one is stored only if this CV
                           // lacks it, and the bench stops if that fails.
                           if (!staff::cv::scan(admin, cv) && !staff::cv::storeScan(admin, cv, staff::demoPdf(QStringLiteral("A scanned CV"))))
                               fail("the scan to view");
                           openCv();
                           // Closed first, so that a visible viewer after the run proves that this
                           // run opened it.
                           viewer->ClosePdfClick();
                       },
                       [&] {
                           cvs.Button334Click();
                           // isVisibleTo asks whether the viewer would show if the window did, so
                           // the check does not depend on the window being on screen.
                           if (!viewer->isVisibleTo(&w)) fail("the scan was not shown");
                       }});
    cvs.Button64Click();
    asMe();
    // Opens the contracts once beforehand, since the view and upload actions choose an employee
    // without opening the panel themselves.
    contracts.ReadMyContract1Click();

    actions.push_back({"contracts: the grid and my own", 15,
                       [&] {
                           asMe();
                           viewer->ClosePdfClick();
                       },
                       [&] {
                           contracts.ReadMyContract1Click();
                           if (contracts.ContractGrid->cell(1, 1).isEmpty() || !viewer->isVisibleTo(&w)) fail("the grid or my contract");
                       }});
    // Builds a preparation, not a run: the employee is chosen here, and shown does the viewing.
    // The name is captured by value because it outlives this call.
    const auto view = [&](const QString& employee) {
        return [&, employee] {
            asMe();
            viewer->ClosePdfClick();
            pick(contracts.ContractUser, employee);
        };
    };
    const auto shown = [&] {
        contracts.Button329Click();
        if (!viewer->isVisibleTo(&w)) fail("the contract was not shown");
    };
    // The two views differ only in the employee: 011 was given a share copy above, 012 has just
    // the generated row. The upload below uses 013, so that it does not give 012 a copy and change
    // what the second view measures.
    actions.push_back({"contracts: view a share copy", 15, view(QStringLiteral("Staff User 011")), shown});
    actions.push_back({"contracts: view from the database", 15, view(QStringLiteral("Staff User 012")), shown});
    actions.push_back({"contracts: upload", 10,
                       [&] {
                           asMe();
                           pick(contracts.ContractUser, QStringLiteral("Staff User 013"));
                           contracts.ContractFile->setText(upload);
                       },
                       [&] {
                           contracts.Button277Click();
                           if (!contracts.Status->text().contains(QLatin1String("is stored"))) fail("the contract was not stored");
                       },
                       [] {}});
    bench::ActionBench{kDatabase, 40}.measureAll(actions, stage);
    return 0;
}
