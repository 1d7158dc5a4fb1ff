// What the complaints register costs over a branch's link, on 100 000
// complaints (2 000 not resolved), 1 000 000 members and 5 000 000 member
// notes: a registration with its note and two acknowledgements, the member
// look-up, both lists, opening a complaint with its earlier ones, the
// documents list of a complaint holding five documents of 1 MB, showing one,
// the details and notes saves, an upload and the printout. Each action runs
// through a proxy that adds 0, 1 and 20 ms of round trip and prints its
// median, statements and round trips beside the same statements sent bare.
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ActionBench.h"
#include "BenchSupport.h"
#include "Generator.h"
#include "platform/db/Db.h"
#include "platform/pdf/Pdf.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shell/MainWindow.h"
#include "shell/SharedPanels.h"
#include "staff/ComplaintPanel.h"

namespace {

const QString kDatabase = QStringLiteral("hvxbench_complaints");
// Rows per insert into tblcomments. At full scale the 5 000 000 notes go in as 20 statements of
// 250 000, each followed by a progress line.
constexpr int kBatch = 250000;
// These counts also feed the generator's moduli and the checks in main, so a scaled run stays
// consistent. The share of unresolved complaints, one in fifty, is repeated in main as kComplaints
// / 50 and must change together with the insert.
const int kMembers = bench::scaled(1000000), kNotes = bench::scaled(5000000), kComplaints = bench::scaled(100000);
// Eight digits with leading zeros, the form in which generate() writes a member's number into
// lidno and member.
const QString kMember = QStringLiteral("00004242");

// An action that did not do its work ends the run here, so its time is never reported as a result.
// Being noreturn, it also lets rowOf() end without a return value.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_complaints: %s\n", what);
    std::abort();
}

// A PDF of about 1 MB: a page with a picture of noise, which does not compress.
QByteArray document(int n) {
    QImage noise(900, 900, QImage::Format_RGB32);
    // Seeded with the document's number, so the same n draws the same picture in each run while
    // different numbers give different ones.
    QRandomGenerator random{quint32(n)};
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        // Format_RGB32 expects the top byte of a pixel to be 0xff, so the random value fills just
        // the three colour bytes.
        for (int x = 0; x < noise.width(); ++x) line[x] = random.generate() | 0xff000000u;
    }
    pdf::Document d(QStringLiteral("Document %1").arg(n));
    d.text(100, 100, QStringLiteral("Document %1 of the complaint").arg(n));
    d.image(100, 200, 2000, 2100, noise);
    // The document is finished before its bytes are taken, so that what is returned is the
    // completed PDF.
    d.finish();
    return d.bytes();
}

// The complaint the actions work on: not resolved, with a complainant ID and a
// member number that earlier complaints share, and five documents of 1 MB.
qlonglong target(db::Connection& c) {
    // The newest match wins. With 100 000 complaints that is row 100000 of the insert: 100000 % 50
    // is 0, so it is unresolved, 100000 % 5 is 0, so it has a member, and 100000 % 10 is 0, so it
    // has a complainant ID. The ID is built from 100000 % 40000 = 20000, which rows 20000 and
    // 60000 share, so opening this complaint finds earlier ones.
    const db::Result r = c.query(QStringLiteral("select tranid from complain where resolved = 'N' and cid <> '' and member <> '' "
                                                "order by tranid desc limit 1"));
    if (r.empty()) fail("no complaint to work on");
    return r.first().toInt(u"tranid");
}

// Handed to bench::stage, which gets the database ready for the actions. The notes and the
// complaints are each inserted only when bench::holds says that the table lacks them, but the five
// documents and the table statistics are written on each call. The documents come after the
// complaints because target() needs a row to choose.
void generate(db::Connection& c) {
    bench::Scale s;
    s.members = kMembers;
    s.dependants = 0;
    s.receipts = 0;
    bench::generateMembers(c, s);
    bench::seeded(c);
    if (!bench::holds(c, {{"tblcomments", kNotes}}, QStringLiteral("%1 member notes").arg(kNotes))) {
        // Each batch shifts a sequence that starts at 1 by its offset: with from = 250000 the rows
        // 1 to 250000 become 250001 to 500000. The numbers therefore run from 1 to kNotes without
        // a gap or a repeat, and std::min cuts the last batch short when kNotes is not a multiple
        // of kBatch.
        for (int from = 0; from < kNotes; from += kBatch) {
            // The factor 7919 spreads consecutive notes over distant members: note 1 goes to
            // 00007920 and note 2 to 00015839. It shares no divisor with 1 000 000, so at full
            // scale each member number gets exactly five notes. Notes are a minute apart, which
            // puts the oldest about nine and a half years back.
            c.exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID) "
                                  "select lpad(1 + (seq * 7919) % %1, 8, '0'), now() - interval seq minute, "
                                  "elt(1 + seq % 4, 'Phoned', 'Complaint Received', 'Post sent', 'Address changed'), "
                                  "concat('Note ', seq, ' on the member'), concat('Staff User ', lpad(1 + seq % 300, 3, '0')) "
                                  "from (select seq + %2 as seq from seq_1_to_%3) q")
                       .arg(kMembers)
                       .arg(from)
                       .arg(std::min(kBatch, kNotes - from)));
            std::printf("  notes %d\n", from + kBatch);
            // Output to a pipe or a file is buffered, so without the flush the progress would show
            // up late.
            std::fflush(stdout);
        }
    }
    if (!bench::holds(c, {{"complain", kComplaints}}, QStringLiteral("%1 complaints").arg(kComplaints))) {
        // Seven in ten with a complainant ID (most shared by two complaints),
        // two in five about a member; one in fifty not resolved; one in a
        // hundred with a document of 64 KB.
        c.exec(QStringLiteral(
                   "insert into complain (`user`, branch, member, mid, mname, maddress, mtelhome, mtelwork, mtelcell, cname, cid, caddress, "
                   "ctellhome, ctellwork, ctellcell, relate, bodynr, comcat, subdate, comdet, notes, letter1, letter2, postsend, letter1by, "
                   "letter1send, letter2by, letter2send, received, resolved, imag1, imag1desc) "
                   "select concat('Staff User ', lpad(1 + seq % 300, 3, '0')), concat('Branch ', lpad(1 + seq % 20, 2, '0')), "
                   "if(seq % 5 < 2, lpad(1 + (seq * 13) % %1, 8, '0'), ''), if(seq % 5 < 2, '6501015800087', ''), "
                   "if(seq % 5 < 2, 'TJ Mokoena', ''), if(seq % 5 < 2, 'PO Box 12  Main Road  Borelo  2001', ''), '', '', '', "
                   "concat(elt(1 + seq % 6, 'Thabo', 'Lerato', 'Sipho', 'Naledi', 'Kagiso', 'Ayanda'), ' ', "
                   "elt(1 + seq % 5, 'Dlamini', 'Nkosi', 'Ndlovu', 'Khumalo', 'Mokoena')), "
                   "if(seq % 10 < 7, concat(lpad(seq % %3, 6, '0'), '5800', lpad(seq % %3 % 1000, 3, '0')), ''), '12 Church Street', "
                   "'011 555 0101', '', '082 555 0199', 'Son', concat('BO-', seq), elt(1 + seq % 3, 'Funeral', 'Insurance', 'Tombstone'), "
                   "now() - interval (%2 - seq) * 30 minute, 'The claim was paid late.}The family asks for interest.}', 'None', "
                   "date(now() - interval (%2 - seq) * 30 minute) + interval 21 day, date(now() - interval (%2 - seq) * 30 minute) + interval 42 day, "
                   "if(seq % 50 = 0, '000000', '11'), if(seq % 50 = 0, 'nobody', 'Staff User 001'), "
                   "if(seq % 50 = 0, null, now() - interval (%2 - seq) * 20 minute), if(seq % 50 = 0, 'nobody', 'Staff User 002'), "
                   "if(seq % 50 = 0, null, now() - interval (%2 - seq) * 10 minute), '0', if(seq % 50 = 0, 'N', 'Y'), "
                   "if(seq % 100 = 1, concat('%PDF-1.4 ', repeat('0123456789abcdef', 4096)), null), if(seq % 100 = 1, 'Letter to the family', null) "
                   "from seq_1_to_%2")
                   .arg(kMembers)
                   .arg(kComplaints)
                   .arg(std::max(1, kComplaints * 2 / 5)));   // a complainant ID repeats after this many complaints
    }
    const qlonglong t = target(c);
    // Runs for a kept database too, so slot 5 is filled again after an earlier run's upload action
    // emptied it. Both %1 markers take the slot: 3 gives imag3 and imag3desc.
    for (int slot = 1; slot <= 5; ++slot)
        c.exec(QStringLiteral("update complain set imag%1 = ?, imag%1desc = ? where tranid = ?").arg(slot),
               {document(slot), QStringLiteral("Document %1 of the complaint").arg(slot), t});
    // Refreshes the server's statistics after the bulk inserts, so that it plans the measured
    // queries on the real table sizes.
    c.exec(QStringLiteral("analyze table complain, tblcomments, lededata"));
}

// Looks for the ID as text in column 0, starting below the heading in row 0. A missing ID ends the
// run, so callers may use the result unchecked.
int rowOf(const ui::StringGrid& g, qlonglong id) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(0, r) == QString::number(id)) return r;
    fail("the complaint is not in the list");
}

}  // namespace

// Sets up the surroundings, opens the window on the generated database and then describes the
// actions as pairs of a set-up and a measured step. Some add a third step that puts rows back
// before the bare statements are sent. Nothing is measured until measureAll at the end.
int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform on construction. A platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir files;
    // The directory is removed when files goes out of scope at the end of main.
    qputenv("HVX_REPORTS", files.path().toUtf8());
    print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Report"));
    print::Recorder printed;
    bench::Stage stage = bench::stage(kDatabase, generate);
    if (!stage.window) return 1;
    MainWindow& w = *stage.window;
    db::Connection& admin = *stage.admin;
    w.session.PrintSpaceRec = 40;
    // Chosen once, before any action registers further complaints, so that all actions work on the
    // row that holds the five documents.
    const qlonglong t = target(admin);
    auto& reg = *w.get<staff::ComplaintPanel>();
    auto& fresh = *w.get<staff::ComplaintNewPanel>();
    reg.Complaints1Click();

    // A PDF of 1 MB to upload.
    const QString upload = files.filePath(QStringLiteral("letter.pdf"));
    {
        // The inner block closes the file, and so writes out its buffer, before the upload action
        // reads it.
        QFile f(upload);
        if (!f.open(QIODevice::WriteOnly)) fail("cannot write the upload");
        f.write(document(6));
    }
    // Refills the unresolved list and looks the row up by ID each time, because the complaint's
    // position can shift as others are added.
    const auto openTarget = [&] {
        reg.RadioButton12Click();
        reg.sg28SelectCell(0, rowOf(*reg.sg28, t));
        if (reg.openId() != t) fail("the complaint did not open");
    };
    // Serves the upload action twice: in its set-up, and again before the bare side, so that both
    // sides store into an empty slot.
    const auto freeSlotFive = [&] {
        admin.exec(QStringLiteral("update complain set imag5 = null, imag5desc = null where tranid = ?"), {t});
    };

    // The lambdas hold references to locals of main, which must therefore live until measureAll
    // returns.
    std::vector<bench::Action> actions;
    actions.push_back({"member look-up (" + std::to_string(kMembers) + " members)", 20,
                       [&] {
                           w.closePanel(&reg);
                           fresh.reset();
                           fresh.CheckBox72->setChecked(true);
                           // Emptied so that the check after the look-up cannot pass on the name
                           // found by the previous sample.
                           fresh.member[0]->clear();
                           fresh.Edit263->setText(kMember);
                       },
                       [&] {
                           fresh.Edit263Exit();
                           if (fresh.member[0]->text().isEmpty()) fail("the member was not found");
                       }});
    actions.push_back({"register: complaint, note, 2 acknowledgements", 20,
                       [&] {
                           w.closePanel(&reg);
                           fresh.reset();
                           fresh.CheckBox72->setChecked(true);
                           fresh.Edit263->setText(kMember);
                           fresh.Edit263Exit();
                           fresh.BitBtn18Click();
                           fresh.Edit346->setText(QStringLiteral("BO-4242"));
                           // Cleared last, so that the two jobs expected afterwards are the
                           // acknowledgements of this registration alone. The member look-up above
                           // belongs to the set-up and is not timed with it.
                           printed.jobs.clear();
                       },
                       [&] {
                           fresh.Button87Click();
                           if (!fresh.isHidden() || printed.jobs.size() != 2) fail("the complaint was not registered");
                       }});
    actions.push_back({"list: not resolved (" + std::to_string(kComplaints / 50) + ")", 15, [&] { reg.Complaints1Click(); },
                       [&] {
                           reg.RadioButton12Click();
                           // At 100 000 complaints this asks for at least 2 000 rows. More are
                           // accepted.
                           if (reg.sg28->rowCount() < kComplaints / 50) fail("the unresolved list is short");
                       }});
    actions.push_back({"list: resolved (" + std::to_string(kComplaints - kComplaints / 50) + ")", 5, [&] { reg.Complaints1Click(); },
                       [&] {
                           reg.RadioButton11Click();
                           if (reg.sg28->rowCount() < kComplaints - kComplaints / 50) fail("the resolved list is short");
                       }});
    actions.push_back({"open a complaint (its earlier ones)", 20,
                       [&] {
                           reg.Complaints1Click();
                           reg.RadioButton12Click();
                       },
                       [&] {
                           reg.sg28SelectCell(0, rowOf(*reg.sg28, t));
                           if (reg.openId() != t || reg.Label2183->text().isEmpty()) fail("no earlier complaint was found");
                       }});
    actions.push_back({"documents list (5 of 1 MB)", 20, [&] { openTarget(); },
                       [&] {
                           reg.Button96Click();
                           if (reg.sg13->cell(0, 4).isEmpty()) fail("the documents are not listed");
                       }});
    actions.push_back({"show a document (1 MB)", 10,
                       [&] {
                           openTarget();
                           reg.Button96Click();
                           // Closes the document shown by the previous sample, or the isHidden()
                           // check would pass without a new one. The panel may not exist yet at
                           // the first sample, hence the test for null.
                           if (auto* v = w.get<PdfPanel>()) v->ClosePdfClick();
                       },
                       [&] {
                           reg.sg13SelectCell(0, 1);
                           if (w.get<PdfPanel>()->isHidden()) fail("the document was not shown");
                       }});
    // The complaint as it stood before a save, put back before the bare side
    // sends that save's statements: they must change what the program's did.
    bench::KeptRows beforeSave;
    // Reads beforeSave by reference, so it puts back the copy taken by the latest set-up.
    const auto unsaved = [&] { beforeSave.putBack(admin); };
    actions.push_back({"details save (refills the list)", 15,
                       [&] {
                           openTarget();
                           // Flipping the box gives each save a value that differs from the stored
                           // one. The row is copied after this, while the change is still only on
                           // the screen.
                           reg.CompLetter1->setChecked(!reg.CompLetter1->isChecked());
                           beforeSave = bench::KeptRows(admin, QStringLiteral("complain"), QStringLiteral("tranid = ?"), {t});
                       },
                       [&] {
                           reg.Button89Click();
                           if (!reg.Panel55->isHidden()) fail("the details were not saved");
                       },
                       unsaved});
    actions.push_back({"notes save", 15,
                       [&] {
                           openTarget();
                           reg.Button92Click();
                           reg.RichEdit12->setPlainText(QStringLiteral("Phoned the family.\nThey accept the apology."));
                       },
                       [&] {
                           reg.Button93Click();
                           if (!reg.Panel56->isHidden()) fail("the notes were not saved");
                       }});
    actions.push_back({"upload a document (1 MB)", 10,
                       [&] {
                           // The slot is emptied before the complaint is opened, so that the panel
                           // loads it with room for a fifth document.
                           freeSlotFive();
                           openTarget();
                           reg.Button96Click();
                           reg.Button98Click();
                           reg.Edit291->setText(upload);
                           reg.Edit292->setText(QStringLiteral("Letter of apology"));
                       },
                       [&] {
                           reg.Button100Click();
                           // The status text names the reason. The temporary behind qPrintable
                           // lives until the call ends, and fail() does not return.
                           if (!reg.Panel58->isHidden()) fail(qPrintable(reg.CompUploadStatus->text()));
                       },
                       freeSlotFive});
    actions.push_back({"print the complaint", 10, [&] { openTarget(); }, [&] { reg.Button95Click(); }});
    bench::ActionBench{kDatabase, 48}.measureAll(actions, stage);
    return 0;
}
