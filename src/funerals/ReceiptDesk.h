#pragma once
// The funeral receipt desk recfune: funeral, tombstone and coffin or flower
// receipts taken without an arrangement, with the reprint panel Panel41.
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>
#include <memory>

#include "shared/SaveHold.h"

class Shell;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct MemberCredited;
namespace funerals::credit {
struct DeskAudit;
struct DeskOutcome;
}
namespace funerals::funrec { struct DeskReceipt; }
namespace db { class Error; }

class RecFune : public QFrame {
public:
    explicit RecFune(Shell& w);
    ~RecFune() override;

    void PrintReceipt1Click();
    void combobox46Change();
    void ComboBox191Exit();
    void ComboBox237Change();
    void CheckBox538Click();
    void Edit753KeyDown();
    void Edit753Change();
    void PrintFunRecClick();
    void CancelPrintFunClick();
    // the reprint
    void ReprintfunClick();
    void PrintfunrecreClick();
    void ClosePanel41Click();

    QComboBox* ComboBox46;
    QFrame *Panel38, *Panel39, *Panel40, *Panel41;
    // Panel38 "Funeral"
    QLineEdit *Edit245, *Edit246, *Edit247, *Edit248, *Edit250, *Edit249;
    QLabel* Label1687;
    QPlainTextEdit* richedit6;
    // Panel39 "Tombstone"
    QLineEdit *Edit251, *Edit417, *Edit252, *Edit253, *Edit254, *Edit255, *Edit634;
    QPlainTextEdit* richedit7;
    // Panel40 "Coffins / Flowers"
    QCheckBox* CheckBox538;
    QLineEdit *Edit753, *Edit256, *Edit257, *Edit258, *Edit259, *Edit423;
    QLabel* Label2606;
    QComboBox *ComboBox191, *ComboBox237;
    QPlainTextEdit* Richedit8;
    QPushButton *PrintFunRec, *CancelPrintFun, *Reprintfun;
    // Panel41
    QComboBox* ComboBox47;
    QPushButton *Printfunrecre, *ClosePanel41;

    // The slips last built, in order (desk slip, credit slip, reprint), printed or not.
    QStringList lastSlip, lastCreditSlip;

private:
    void issue();
    void funeralKind();
    void tombstoneKind();
    void goodsKind();
    void enableControls(bool on);
    void printDesk(const QStringList& lines, const QString& number, const QString& audit);
    void afterCredit(const MemberCredited& m, bool referral);
    // The audit rows of a save not written yet, in order: they go with the
    // save's own statements, or all at once as the click ends.
    QStringList pending;
    bool tailSaved = false;   // the click's last rows went with the save
    funerals::credit::DeskAudit saveAudit(const QStringList& after);
    void savedWith(const QString& saved);
    // False when a save held by an unknown outcome was found saved (its slips
    // printed and the desk closed, as after a plain save) or still cannot be
    // told: nothing is saved then.
    bool heldSaveLookedUp();
    // After a save that stands: its slips, the member's credit shown, as the
    // receipt's kind prints them.
    void issued(const funerals::funrec::DeskReceipt& d, const funerals::credit::DeskOutcome& o);
    // The click's save failed: held with what it would have written when its
    // outcome is unknown.
    void failed(const db::Error& e, const QString& what, const funerals::funrec::DeskReceipt& d,
                const funerals::credit::DeskOutcome& attempted);
    SaveHold hold_;
    struct Held;
    std::unique_ptr<Held> held_;
    QString saved_;   // "Funeral receipt 120 is saved", once this click's save stands
    // This click's save failed on the database (told already): not saved, or
    // its outcome unknown (its rows then went with it, if it stood).
    enum class Failed { No, NotSaved, Unknown };
    Failed failed_ = Failed::No;
    QStringList unwritten_;   // rows of a click whose database could not be reached

    Shell& w;
};
