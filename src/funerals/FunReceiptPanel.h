#pragma once
// The receipt panel and the receipts list of the arrangement's totals page,
// and the printing shared by every funeral slip.
#include <QtCore/QStringList>
#include <optional>

#include "funerals/FunReceipt.h"
#include "shared/SaveHold.h"
#include "shared/Slips.h"

class Shell;
class ViewArrange;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui { class StringGrid; }

namespace funerals::funrec {
// The number shown on the member window (audit rows carry it).
QString currentMember(Shell& w);
// The company's long name along the desk's slips.
QString longName(Shell& w);
// Prints a funeral slip while receipts are printed: on the "Receipt" printer,
// or (atLogin) on the printer in use at login. False when nothing came out
// (the operator was told why, and `again` after it, unless printing is off).
bool printSlip(Shell& w, const QStringList& lines, slips::Layout layout, const QString& name, bool atLogin, const QString& what,
               const QString& again = {});
}  // namespace funerals::funrec

class FunReceipts {
public:
    FunReceipts(Shell& w, ViewArrange& v);

    void IssueFunRecClick();
    void FunRecCanClick();
    void FunRecSaveClick();
    void ViewRecClick();
    void FunRecGridSelectCell();

    QFrame* FunReceipt;
    QLineEdit *FunRecNr, *FunRecAm, *FunRecPayer;
    QDateEdit* FunRecDate;
    QPlainTextEdit* FunRecCom;
    QLabel *Label186, *Label189;
    QPushButton *FunRecSave, *FunRecCan;
    ui::StringGrid* FunRecGrid;
    QStringList lastSlip;   // the slip last built (printed or not)

private:
    bool mayIssue();
    // After a save that stands: the balance shown and the slip.
    void issued(const funerals::funrec::OnArrangement& in, const funerals::funrec::Issued& o);
    Shell& w;
    ViewArrange& v;
    SaveHold hold_;
    // The receipt the hold waits on, as its save gave it (no number: none given).
    std::optional<std::pair<funerals::funrec::OnArrangement, funerals::funrec::Issued>> held_;
};
