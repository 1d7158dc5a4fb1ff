// Opening a member (EditFindChange), the Contacts tab, the member's save and
// the markers of an unsaved policy change.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <exception>
#include <functional>
#include <optional>

#include "shell/Allow.h"
#include "shell/Shows.h"
#include "shell/Shell.h"
#include "members/Rights.h"
#include "members/MemberEdits.h"
#include "members/MemberRules.h"
#include "members/MembersPanel.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/db/Keyless.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/CodeLists.h"

namespace {
const QString kNoMember = QStringLiteral("No such member !");
QString shortDate(const QDate& d) { return (d.isValid() ? d : members::dayZero()).toString(ui::kShortDate); }
void setDate(QDateEdit* e, const QDate& d) { e->setDate(d.isValid() ? d : members::dayZero()); }
// Only the length counts, 8 or 12 characters; the characters themselves are not looked at. It
// decides whether text in the search field is worth a read.
bool isMemberNumber(const QString& t) { return t.size() == 8 || t.size() == 12; }

// The dependants' columns the grid shows, as the opening reads them.
const QStringList kDependantColumns = {QStringLiteral("tranid"), QStringLiteral("lidno"), QStringLiteral("ini"),
                                       QStringLiteral("sur"), QStringLiteral("gebdat"), QStringLiteral("verwskap"),
                                       QStringLiteral("sex"), QStringLiteral("premie"), QStringLiteral("status"),
                                       QStringLiteral("statusdate"), QStringLiteral("idno")};

// Everything an opening shows of the member number in one read: every policy
// row of the number in key order, whether post waits at a branch, the first
// additional-policy row with the current premiums of its slots' numbers (read
// only when there is one), and the dependants in key order. Over a branch's
// link each read is a round trip; the audit rows are the opening's only other.
QString openingQuery(bool byKey) {
    // The finished statement has two placeholders, in this order: the user's id for the branch
    // lock, then the row's key or the member number. The caller's parameters must keep that order.
    QString slots, prices, deps;
    for (int i = 1; i <= 10; ++i) {
        // The hvx_ names keep the slots' columns apart from those that l.* brings along. For i = 3
        // this adds hvx_secpol3 and hvx_secpol3premie.
        slots += QStringLiteral(", x.secpol%1 as hvx_secpol%1, x.secpol%1premie as hvx_secpol%1premie").arg(i);
        // One element per slot, in slot order, so element 0 belongs to secpol1. The cast makes
        // each premium a JSON string and leaves a missing one null, which is how
        // loadAdditionalPolicies() tells them apart.
        prices += QStringLiteral("%1(select cast(c.initialpayment as char) from lededata c where c.lidno = x.secpol%2 "
                                 "order by c.tranid limit 1)")
                      .arg(i > 1 ? QStringLiteral(", ") : QString())
                      .arg(i);
    }
    // The column's name is also the JSON key, so rowsFromJson() finds the values again with the
    // same list of names.
    for (const QString& col : kDependantColumns)
        deps += QStringLiteral("%1'%2', cast(d.%2 as char)").arg(deps.isEmpty() ? QString() : QStringLiteral(", "), col);
    // The operator's branch lock as it stands, in the same round trip.
    return QStringLiteral("select l.*, (select u.UserLock from users u where u.tranid = ?) as hvx_lock, "
                          "exists(select 1 from postsend p where p.lidno = l.lidno and p.recby = 'nobody') as hvx_post, "
                          "x.tranid as hvx_extra") +
           slots + QStringLiteral(", if(x.tranid is null, null, json_array(") + prices +
           QStringLiteral(")) as hvx_prices, (select json_arrayagg(json_object(") + deps +
           QStringLiteral(") order by d.tranid) from afhank d where d.lidno = l.lidno) as hvx_deps") +
           QStringLiteral(" from lededata l left join extrapol x on x.tranid = "
                          "(select min(e.tranid) from extrapol e where e.mainpol = l.lidno) where l.lidno = ") +
           (byKey ? QStringLiteral("(select k.lidno from lededata k where k.tranid = ?)") : QStringLiteral("?")) +
           QStringLiteral(" order by l.tranid");
}
// The record's and the contacts' edits take no more than their columns hold,
// as the new-member form's do; the lengths are read once per connection.
void fitToColumns(db::Connection& c, MembersPanel& m) {
    ui::fitColumns(c.textLengths(QStringLiteral("lededata")),
                   {{m.Ini, "ini"}, {m.MTitle, "shortname"}, {m.Sur, "sur"}, {m.Id, "idno"}, {m.EMail, "email"},
                    {m.Recruit->lineEdit(), "recruiter"}, {m.CanCode->lineEdit(), "cancode"}, {m.ComboBox76->lineEdit(), "grocery"},
                    {m.PAdd1, "physline1"}, {m.PAdd2, "physline2"}, {m.PAdd3, "physline3"}, {m.PCode, "physcode"},
                    {m.MAdd1, "pobox"}, {m.Madd2, "street"}, {m.madd3->lineEdit(), "city"}, {m.MCode, "zip"},
                    {m.Cell, "opmaak"}, {m.TelW, "telw"}, {m.TelH, "telh"},
                    {m.BenName, "benefname"}, {m.BenId, "benefid"}, {m.BenRel, "benefrelation"}});
}
// Rows read as a JSON array of objects (the opening's dependants); nothing
// when the text is not such an array (cut short at the server's limit).
std::optional<std::vector<db::Row>> rowsFromJson(const QByteArray& text, const QStringList& names) {
    // An empty vector means the number has no dependants, while nullopt means the text could not
    // be read; callers must keep the two apart.
    std::vector<db::Row> rows;
    if (text.isEmpty()) return rows;   // none
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &e);
    if (e.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    auto cols = std::make_shared<db::Columns>();
    for (const QString& n : names) {
        // The index is keyed in lower case and gives each name its place in the row, so the values
        // below must be added in the order of names.
        cols->index.insert(n.toLower(), int(cols->names.size()));
        cols->names << n;
    }
    for (const QJsonValue& v : doc.array()) {
        if (!v.isObject()) return std::nullopt;
        const QJsonObject o = v.toObject();
        QVector<db::Value> values;
        for (const QString& n : names) {
            const QJsonValue x = o.value(n);
            // The query casts every column to text, so anything but a string here is a null or an
            // absent column and becomes an empty value.
            values << (x.isString() ? db::Value(x.toString()) : db::Value());
        }
        rows.emplace_back(cols, std::move(values));
    }
    return rows;
}
// Runs `fn` when the scope is left by an exception, which goes on its way.
struct OnFailure {
    std::function<void()> fn;
    // The count is taken when the object is made. Only a higher count in the destructor means that
    // an exception is leaving this very scope; one already under way before does not run fn.
    int before = std::uncaught_exceptions();
    ~OnFailure() {
        if (std::uncaught_exceptions() <= before) return;
        // An exception that got out of a destructor during unwinding would end the program, so
        // whatever fn throws stops here.
        try {
            fn();
        } catch (...) {
            // The failure under way is the one the operator is told of.
        }
    }
};
// Changes two roles in a copy of the widget's palette, so its other colours stay as they are.
void colour(QWidget* wd, const QColor& base, const QColor& text) {
    QPalette p = wd->palette();
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Text, text);
    wd->setPalette(p);
}
}  // namespace

// Takes a snapshot of the policy from the widgets and the panel's fields, without a read of the
// database. It is only as good as what the screen holds, so fillMember() or showNoneOpen() must
// have finished with the widgets first.
OpenPolicy MembersPanel::openPolicy() const {
    OpenPolicy p;
    p.found = memberShown_;
    p.lidno = CurrentMem->text();
    p.tranid = cmemb;
    p.status = Status->currentText();
    p.paidTo = PaidTo->date();
    p.allPremium = AllPremie->text().toInt();
    p.totalPremium = TotPrem->text().toInt();
    p.company = Comp->currentText();
    p.plan = PolType->currentText();
    p.payMethod = PayMeth->currentText();
    p.memberBranch = MemberBranch->currentText();
    p.companyCode = codelists::codeOf(Comp);
    p.planCode = codelists::codeOf(PolType);
    p.payMethodCode = codelists::codeOf(PayMeth);
    p.insurerPerMonth = CurrMemInsCont;
    p.credit = credit_;
    p.longName = Label46->text();
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // a parent is hidden, and the flags would be lost.
    for (int i = 0; i < 9; ++i) p.alerts[i] = !alertLabels[i]->isHidden();
    // A hidden slot keeps its default entry in the snapshot, so positions match the slots on the
    // screen even with gaps between them.
    for (int i = 0; i < 10; ++i)
        if (!slotNumbers[i]->isHidden()) p.slots[i] = {slotNumbers[i]->text(), slotPremiums[i]->text().toInt()};
    p.paidToOnFile = paidToOnFile_;
    p.paidToKnown = paidToKnown_;
    p.ini = Ini->text();
    p.sur = Sur->text();
    p.idno = Id->text();
    p.age = MemAge->text();
    p.statusDay = StatusDay->date();
    // The list's position plus one, so the first item gives 1 and an empty selection gives 0.
    p.statusCode = Status->currentIndex() + 1;
    p.premium = currprem;
    p.mayReceipt = members::statusRules(Status->currentText(), StatusDay->date(), sysinfo::today(), w.session.UserBranch).newReceipt;
    return p;
}

// Runs an opening from start to end: read the rows, empty the screen, pick the row, check the
// branch lock, fill the panel, then apply the status rules and tell the listeners. The sender
// chooses the way in: the search grid, or byKey_, opens by row key, and any other sender opens by
// the text of the search field. Text that is not of a member number's length reads nothing, but
// still empties the screen.
void MembersPanel::EditFindChange(QObject* sender) {
    Session& s = w.session;
    s.touch();
    // The exchange lowers byKey_ at once, so the request to open by key holds for this run only.
    const bool fromGrid = std::exchange(byKey_, false) || (SearchGrid && sender == static_cast<QObject*>(SearchGrid->widget()));
    // The row a search picked, or the open row read again.
    const QString key = fromGrid && !pickedKey_.isEmpty() ? pickedKey_ : cmemb;
    // Cleared after key has taken its copy. With nothing picked, a later run from the grid falls
    // back on cmemb and reads the open row again.
    pickedKey_.clear();
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString text = EditFind->text();
        const bool restart = text == QLatin1String("p") || text == QLatin1String("P") || text == QLatin1String(" ");
        // The number's rows are read before the screen changes: an opening
        // whose read fails or is cancelled leaves the member shown as it was.
        std::optional<db::Result> read;
        // Typing the fifth character of a number comes through here without a read; read then
        // stays empty and the screen is shown without a member.
        if (!restart && (fromGrid || isMemberNumber(text))) {
            try {
                // The user's id comes first because the lock's placeholder stands before the one
                // for the key or number in openingQuery().
                read = w.db().query(openingQuery(fromGrid), {s.userId, fromGrid ? key : text});
            } catch (...) {
                // Putting the old text back would otherwise signal a change and start another
                // opening in the middle of this failure.
                const QSignalBlocker b(EditFind);
                EditFind->setText(shownFind_);
                throw;
            }
        }
        // Once the screen has begun to change, a failure leaves no member
        // shown rather than parts of two.
        const OnFailure emptied{[this] { showNoneOpen(); }};

        // 1. Reset.
        for (QWidget* p : {static_cast<QWidget*>(NewDepen), static_cast<QWidget*>(ClientHist),
                           static_cast<QWidget*>(Panel12), static_cast<QWidget*>(Panel47), static_cast<QWidget*>(Panel48),
                           static_cast<QWidget*>(Panel93), static_cast<QWidget*>(Panel98), static_cast<QWidget*>(Panel42),
                           static_cast<QWidget*>(Panel43), static_cast<QWidget*>(Pages)})
            p->hide();
        // The listeners' reset runs before a row is shown, so that nothing they keep from the
        // previous member mixes with the next.
        for (auto& f : opening_) f();
        pleaseWait(false);
        Edit399->setText(EditFind->text());
        changesaved = true;
        MemPrint->setEnabled(true);
        CheckBox59->setChecked(false);
        Edit237->clear();
        Edit327->clear();
        SendPostNw->setVisible(s.UserBranch == QLatin1String("Head Office"));
        for (int i = 0; i < 7; ++i) ui::setRed(alertLabels[i]);
        RemHist = QStringLiteral("0");
        if (sysinfo::screenSize().height() == 600) {
            TotPrem->resize(TotPrem->width(), 16);
            AllPremie->resize(AllPremie->width(), 16);
        }
        // Each flag tells that a part of the screen was read for the member shown. Lowered here,
        // they make the next visit read again; ContClick() tests CContact this way.
        CContact = accountloaded = ImagesLoaded = ClaimsLoaded = StopLoaded = DebitLoaded = NotesLoaded = voiceLoaded = false;
        HaveAdd = false;
        // The screen no longer holds what its editors were filled from.
        memberShown_ = false;
        // An empty memory also blocks a save: SaveContClick() refuses until ContClick() has filled
        // contactMemory_ for the new member.
        personMemory_.clear();
        contactMemory_.clear();
        dependantMemory_.clear();
        dependantKey_.clear();
        if (restart) {
            s.cardcount = 0;
            // The nested run does the rest of the opening, including shownFind_, so this one must
            // stop right after it.
            EditFind->setText(QString());   // runs the opening on the empty text
            return;
        }
        // Counts runs with text in the search field, whether or not a member is found; "p", "P" or
        // a space sets it back to 0.
        if (!text.isEmpty()) ++s.cardcount;
        ReqCard->hide();
        // Hidden is more than looks here: listOwnPolicies() takes a hidden slot as free, and
        // openPolicy() leaves hidden slots out.
        for (int i = 0; i < 10; ++i) {
            slotNumbers[i]->hide();
            slotPremiums[i]->hide();
        }
        Label1249->hide();
        Label1250->hide();

        // 2. Decide.
        bool loaded = false;
        if (read) {
            // The number's rows: the first one opens, or the one of the key.
            const db::Result& r = *read;
            // The rows come in key order, so the first is the number's lowest tranid. No rows
            // leaves open null and ends at showNoMember().
            const db::Row* open = r.empty() ? nullptr : &r.first();
            // The read brought every policy of the number, and the one picked need not be the
            // first. If the key is not among the rows, open stays null and nothing is shown.
            if (fromGrid) {
                cmemb = key;
                open = nullptr;
                for (const db::Row& row : r)
                    if (row.str(u"tranid") == cmemb) open = &row;
            } else {
                cmemb = open ? open->str(u"tranid") : QString();
            }
            CurrentMem->setText(open ? open->str(u"lidno") : QString());
            // Known means that a row was read. A row without a paid-to date gives true with an
            // invalid date, which differs from having no row at all.
            paidToKnown_ = open != nullptr;
            paidToOnFile_ = open ? open->date(u"bettot") : QDate();
            PanDebit->hide();
            CContact = CDepen = BankLoaded = StopLoaded = false;
            Pages->setCurrentWidget(Home);
            if (open) {
                const db::Row& row = *open;
                // 3. Branch lock: case counts.
                if (const QString held = allow::lockOf(row.str(u"hvx_lock")); !held.isEmpty() && row.str(u"branch") != held) {
                    // Written before the fields are cleared, since the audit row takes the refused
                    // number from CurrentMem. An operator with an empty lock does not get here,
                    // nor one whose lock equals the row's branch.
                    audit::write(w.db(), s, CurrentMem->text(), QStringLiteral("Member access denied."));
                    AccessDenied->show();
                    AccessDenied->raise();
                    CloseAccess->setFocus();
                    // Nothing may act on the refused member afterwards.
                    cmemb.clear();
                    // loaded stays false on this path, so the refused member is treated below like
                    // one that was not found, and the writing buttons are disabled.
                    CurrentMem->clear();
                    CurrMemInsCont = TotMemPrem = CurrMemOrg = CurrMemTipe = CurrStatus = currprem = 0;
                    CurrPolDate.clear();
                    CurrStatusDate.clear();
                } else {
                    loaded = true;
                    fillMember(row, r);
                }
            }
        }
        // Must be set before applyStatusRules(), because enableWriters() reads it to decide
        // whether anything may be saved.
        memberShown_ = loaded;
        // A number of full length or a picked row that did not open gets the "No such member !"
        // text; an unfinished number just leaves the name empty.
        if (!loaded) showNoMember(fromGrid || isMemberNumber(text));

        // 18. What the status allows.
        applyStatusRules();
        // One snapshot is made after the rules and the filling, and every listener gets the same
        // one. They are called without a member too, with found false.
        if (!opened_.empty()) {
            const OpenPolicy p = openPolicy();
            for (auto& f : opened_) f(p);
        }
        // 19. Headings of the slots.
        bool anySlot = false;
        for (QLabel* l : slotNumbers) anySlot = anySlot || !l->isHidden();
        for (QLabel* l : {Label157, Label159, Label428, Label1618, Label1619}) l->setVisible(anySlot);
        // 21, 22.
        Pages->setVisible(loaded);
        shows::enabled(ReqChange, s, members::rights::IssueReceipt, loaded);
        // 23. Extra total: every policy counted once.
        if (AllPremie->text().isEmpty()) AllPremie->setText(QStringLiteral("0"));
        // Slots marked "own" are already part of AllPremie, added by listOwnPolicies(), so only
        // additional policies are added here. With AllPremie 150, of which an own slot makes 50,
        // and an additional slot of 80, the total is 230 and not 280.
        if (!slotNumbers[0]->isHidden()) {
            int total = AllPremie->text().toInt();
            for (int i = 0; i < 10; ++i)
                if (!slotPremiums[i]->isHidden() && !slotPremiums[i]->property("own").toBool())
                    total += slotPremiums[i]->text().toInt();
            Label1249->show();
            Label1250->setText(QString::number(total));
            Label1250->show();
        }
        // 24. Back to the search field.
        EditFind->setEnabled(true);
        EditFind->setFocus();
        if (isMemberNumber(EditFind->text())) EditFind->setCursorPosition(EditFind->text().size());
        // Kept for the next run: if its read fails, the search field goes back to this text, which
        // matches the member still shown.
        shownFind_ = EditFind->text();
    });
}

// Brings the panel to the state of no open member after a failure. The key, the number and
// memberShown_ go first, since enableWriters() and openPolicy() further down read them. It makes
// no read of its own.
void MembersPanel::showNoneOpen() {
    cmemb.clear();
    CurrentMem->clear();
    CurrMemInsCont = TotMemPrem = CurrMemOrg = CurrMemTipe = CurrStatus = currprem = 0;
    CurrPolDate.clear();
    CurrStatusDate.clear();
    HaveAdd = false;
    credit_ = 0;
    paidToKnown_ = false;
    paidToOnFile_ = paidToLoaded_ = QDate();
    changesaved = true;
    memberShown_ = false;
    showNoMember(false);
    {
        // Without the blockers the emptied dates would run TypeDateChange() and StatusDayChange(),
        // which mark the panel as having unsaved changes.
        const QSignalBlocker b1(TypeDate), b2(StatusDay), b3(PayMeth);
        Ini->clear();
        for (QLineEdit* e : {TotPrem, AllPremie, BenName, BenId, BenRel}) e->clear();
        for (QComboBox* c : {CanCode, ComboBox76, MemberBranch}) c->setEditText(QString());
        PayMeth->setCurrentIndex(-1);
        for (QDateEdit* d : {MemDob, TypeDate, StatusDay, Rdate, PaidTo, dt233}) setDate(d, QDate());
    }
    Label1546->clear();
    for (int i = 0; i < 10; ++i) {
        slotNumbers[i]->clear();
        slotNumbers[i]->hide();
        slotPremiums[i]->clear();
        slotPremiums[i]->hide();
    }
    for (QLabel* l : alertLabels) l->hide();
    for (QLabel* l : {Label157, Label159, Label428, Label1618, Label1619, Label1249, Label1250, Label1269, Label2607, Label2608, Label2609})
        l->hide();
    ReqCard->hide();
    Pages->hide();
    // Nothing is written to a member no longer shown.
    enableWriters(false);
    MemPrint->setEnabled(false);
    // openPolicy() works out mayReceipt from the status text, here an empty one, so the answer is
    // set to false whatever the rules say to that.
    OpenPolicy none = openPolicy();
    none.found = false;
    none.mayReceipt = false;
    for (auto& f : opened_) f(none);
}

// Fills the panel from r, the policy being opened, while policies holds all rows of the same
// number. The order matters: the additional policies take their slots first, the number's other
// policies take what is left, and the premium totals build on both. It runs while memberShown_ is
// still false; the caller raises that afterwards.
void MembersPanel::fillMember(const db::Row& r, const db::Result& policies) {
    Session& s = w.session;
    const QDate today = sysinfo::today();
    CheckBox557->setChecked(false);
    // mndagter is the insurer's share for the member and the dependants counted, as SaveMemClick()
    // writes it after a status change.
    CurrMemInsCont = int(r.toInt(u"mndagter"));
    TotMemPrem = int(r.toInt(u"initialpayment"));
    CurrMemOrg = int(r.toInt(u"orgid"));
    CurrMemTipe = int(r.toInt(u"lidtipe"));
    CurrPolDate = shortDate(r.date(u"aanstdat"));
    CurrStatus = int(r.toInt(u"status"));
    CurrStatusDate = shortDate(r.date(u"datadr"));
    enableBranchAlert(true);
    fitToColumns(w.db(), *this);
    {
        // Filling the panel is not a change by the user.
        const QSignalBlocker b1(Comp), b2(PolType), b3(Status), b4(TypeDate), b5(StatusDay);
        Ini->setText(r.str(u"ini"));
        MTitle->setText(r.str(u"shortname"));
        Sur->setText(r.str(u"sur"));
        Id->setText(r.str(u"idno"));
        EMail->setText(r.str(u"email"));
        // The counterpart of position() in the person editor, which gives "1" for index 0. Any
        // other stored value, an empty one too, shows the second item.
        Gender->setCurrentIndex(r.str(u"sex") == QLatin1String("1") ? 0 : 1);
        const QDate dob = r.date(u"gebdat");
        setDate(MemDob, dob);
        const int marry = r.str(u"troustat").toInt();
        // Stored values 1 to 4 map to positions 0 to 3, so 3 selects the third item. Anything
        // else, or a value beyond the list's length, shows no selection.
        Marry->setCurrentIndex(marry >= 1 && marry <= 4 && marry <= Marry->count() ? marry - 1 : -1);
        codelists::select(Langu, int(r.toInt(u"taal")));
        codelists::select(Comp, CurrMemOrg);
        codelists::select(PolType, CurrMemTipe);
        codelists::select(Status, CurrStatus);
        setDate(TypeDate, r.date(u"aanstdat"));
        setDate(StatusDay, r.date(u"datadr"));
        Recruit->setEditText(r.str(u"recruiter"));
        setDate(Rdate, r.date(u"recruitdate"));
        CanCode->setEditText(r.str(u"Cancode"));
        ComboBox76->setEditText(r.str(u"grocery"));
        Label1546->setText(r.str(u"grocery"));
        TotPrem->setText(QString::number(TotMemPrem));
        Cover->setText(r.str(u"coveramount"));
        codelists::select(PayMeth, int(r.toInt(u"betmet")));
        setDate(PaidTo, r.date(u"bettot"));
        // This is the date as the edit shows it, day zero when the row has none; paidToOnFile_
        // keeps the row's own date, invalid in that case.
        paidToLoaded_ = PaidTo->date();
        MemberBranch->setEditText(r.str(u"branch"));
        BenName->setText(r.str(u"benefname"));
        BenId->setText(r.str(u"benefid"));
        BenRel->setText(r.str(u"benefrelation"));
        setDate(dt233, r.date(u"benefdate"));
        const members::Editor& person = members::personEditor();
        // Must come after all the widgets the person editor reads have been set, because values()
        // takes the form's side from them. The row's side comes from r, so both pictures are of
        // the same opening.
        personMemory_.fill(edits::valuesOf(r, person.row.fields), person.values(*this));
        credit_ = r.toInt(u"krediet");
        // Shows the number of the card to come: with 2 cards printed the button reads "Request
        // Membership card 3".
        ReqCard->setText(QStringLiteral("Request Membership card ") + QString::number(r.toInt(u"cardsprinted") + 1));
        // Kept hidden: whether to show it is still open.
        const bool benefIncomplete = r.str(u"benefname").size() < 6 || r.str(u"benefid").size() != 13 ||
                                     r.str(u"benefrelation").size() < 5;
        // Incomplete means a name under 6 characters, an id number not of 13, or a relationship
        // under 5.
        Label2619->setText(benefIncomplete ? QStringLiteral("Confirm beneficiary details") : QString());
        Label2619->hide();
        // Each branch sets the colours, so no tint of the previous member is left behind.
        if (dob.isValid() && dob.month() == today.month() && dob.day() == today.day())
            colour(MemDob, Qt::red, Qt::red);
        else if (dob.isValid() && dob.month() == today.month() && dob.day() == today.day() + 1)
            colour(MemDob, Qt::green, palette().color(QPalette::Text));
        else
            colour(MemDob, Qt::white, palette().color(QPalette::Text));
    }

    // 4-7. Additional policies and their premiums.
    loadAdditionalPolicies(r);
    AllPremie->setText(QString::number(TotMemPrem));
    if (AllPremie->text().size() < 2) AllPremie->setText(TotPrem->text());
    // Taken before listOwnPolicies() adds the number's other policies to AllPremie, so it covers
    // the open row alone. SaveMemClick() puts it in the movement rows as the current premium.
    currprem = AllPremie->text().toInt();

    // 8. Alert flags.
    QString flags = r.str(u"newprelidno");
    while (flags.size() < 9) flags += QLatin1Char('0');
    // Character i of the text steers alert i, and a short text was filled up with "0" to nine
    // characters. "NYN" shows the second alert only.
    for (int i = 0; i < 9; ++i) alertLabels[i]->setVisible(flags.at(i) == QLatin1Char('Y'));

    // 9.
    for (int row = 1; row <= 3; ++row)
        if (row < NoteList->rowCount()) NoteList->setCell(0, row, QString());
    NotesDet->clear();

    // 10, 11.
    MemAge->setText(members::memberAgeText(r.date(u"gebdat"), today));
    // initialpayment includes the dependants, as SaveMemClick() sums it, while premie is the main
    // member's part. The latter is used only where the former is 0.
    const int own = TotMemPrem != 0 ? TotMemPrem : int(r.toInt(u"premie"));
    TotPrem->setText(QString::number(own));

    // 12, 13.
    listOwnPolicies(own, policies);

    // 14. Post waiting at a branch.
    Label1269->setVisible(r.toInt(u"hvx_post") != 0);
    Panel134->hide();
    Panel135->hide();

    // 15. Dependants and their checks (the grid as the tab shows it; its
    // audit row goes with the opening's), from the opening's read.
    const auto deps = rowsFromJson(r.bytes(u"hvx_deps"), kDependantColumns);
    // Text that could not be read goes in as a null pointer, which keeps it apart from a member
    // without dependants.
    showDependants(deps ? &*deps : nullptr);
    std::vector<members::DependantLine> lines;
    // The checks read the grid, so showDependants() has to fill it first. Row 0 is passed over.
    for (int row = 1; row < Depen->rowCount(); ++row)
        lines.push_back({Depen->cell(0, row), Depen->cell(1, row), Depen->cell(4, row), Depen->cell(5, row),
                         Depen->cell(7, row), Depen->cell(10, row)});
    const members::DependantWarnings dw = members::dependantWarnings(lines);
    Label2607->setText(dw.over21);
    Label2607->setVisible(dw.showOver21);
    Label2608->setText(dw.almost21);
    Label2608->setVisible(dw.showAlmost21);
    Label2609->setText(dw.idWrong);
    Label2609->setVisible(dw.showIdWrong);

    // 16.
    audit::write(w.db(), s, CurrentMem->text(), QStringList{QStringLiteral("Dependants Viewed."), QStringLiteral("Member info opened.")});
}

// Shows the additional policies stored for the number and brings their premiums up to date, on the
// screen and in extrapol. What it compares came with the opening's read; only a changed premium
// costs a statement.
void MembersPanel::loadAdditionalPolicies(const db::Row& r) {
    for (int i = 0; i < 10; ++i) {
        slotNumbers[i]->clear();
        slotPremiums[i]->clear();
        // A slot may have held one of the previous number's own policies, and a mark left standing
        // would drop its premium from the extra total.
        slotPremiums[i]->setProperty("own", false);
    }
    // Null when the number has no extrapol row. The slots stay hidden, as EditFindChange() left
    // them, and are free for listOwnPolicies().
    if (r.isNull(u"hvx_extra")) return;
    HaveAdd = true;
    for (int i = 0; i < 10; ++i) {
        slotNumbers[i]->setText(r.str(QStringLiteral("hvx_secpol%1").arg(i + 1)));
        slotPremiums[i]->setText(r.str(QStringLiteral("hvx_secpol%1premie").arg(i + 1)));
        // A number needs at least 8 characters to show, the length of the shortest member number.
        slotNumbers[i]->setVisible(slotNumbers[i]->text().size() > 7);
        // A premium of one character, such as "0", stays hidden, and then it is neither priced
        // again below nor counted in the extra total.
        slotPremiums[i]->setVisible(slotPremiums[i]->text().size() > 1);
    }
    // Re-pricing from the additional policies' current premiums: each
    // number's first row, read with the opening (slot by slot; null when the
    // number has no row or no premium).
    // The slots whose premium changed are written in one statement.
    const QJsonArray now = QJsonDocument::fromJson(r.bytes(u"hvx_prices")).array();
    // sets and values grow together, one placeholder to one value; repriced remembers which labels
    // to change once the statement has gone through.
    QStringList sets;
    db::Params values;
    std::vector<std::pair<int, QString>> repriced;
    for (int i = 0; i < 10; ++i) {
        // A premium that was not found is null in the array, and an array that is missing gives no
        // strings at all; in both cases the stored premium stays.
        if (slotPremiums[i]->isHidden() || slotNumbers[i]->text().isEmpty() || !now.at(i).isString()) continue;
        const QString text = now.at(i).toString().trimmed();
        bool whole = false;
        const qlonglong premium = text.toLongLong(&whole);
        const QString current = QString::number(whole ? premium : qlonglong(text.toDouble()));
        if (current == slotPremiums[i]->text()) continue;
        sets << QStringLiteral("secpol%1premie = ?").arg(i + 1);
        values << current;
        repriced.emplace_back(i, current);
    }
    if (sets.isEmpty()) return;
    // Named objects rather than temporaries, so that both still stand while the update below runs.
    const db::Keyless repricing(db::keyless::Repricing);
    const db::NotAnEditor follows(db::noteditor::Derived);
    w.db().exec(QStringLiteral("update extrapol set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where mainpol = ?"),
                values << CurrentMem->text());
    // Only after the statement has succeeded, so the labels do not run ahead of what is stored.
    for (const auto& [i, current] : repriced) slotPremiums[i]->setText(current);
}

// Puts the number's other policies in force into free slots and adds them to AllPremie. With an
// own premium of 120 and two others of 60 and 45, two slots fill and AllPremie reads 225. It needs
// loadAdditionalPolicies() to have run, as that decides which slots are free.
void MembersPanel::listOwnPolicies(int ownPremium, const db::Result& rows) {
    int total = ownPremium;
    for (const db::Row& row : rows) {
        // The open policy is left out because its premium is already the starting total.
        if (row.str(u"tranid") == cmemb || !members::policyInForce(int(row.toInt(u"status")))) continue;
        int i = 0;
        while (i < 10 && !slotNumbers[i]->isHidden()) ++i;
        if (i == 10) break;   // no free slot: not shown, not counted
        // The same choice as for the open policy in fillMember(): initialpayment, or premie when
        // that is 0.
        const qlonglong prem = row.toInt(u"initialpayment") != 0 ? row.toInt(u"initialpayment") : row.toInt(u"premie");
        slotNumbers[i]->setText(CurrentMem->text());
        slotPremiums[i]->setText(QString::number(prem));
        // Tells EditFindChange() that this premium is in AllPremie already and must not go into
        // the extra total again.
        slotPremiums[i]->setProperty("own", true);
        slotNumbers[i]->show();
        slotPremiums[i]->show();
        total += int(prem);
    }
    AllPremie->setText(QString::number(total));
}

// Empties the record part of the screen. lookedUp separates a number that was searched for without
// success from text that is still being typed.
void MembersPanel::showNoMember(bool lookedUp) {
    Ini->setText(lookedUp ? kNoMember : QString());
    for (QLineEdit* e : {MTitle, Cover, Sur, Id, EMail, MemAge}) e->clear();
    Recruit->setEditText(QString());
    {
        // Clearing these lists would otherwise count as changes: each handler calls markUnsaved(),
        // and PolTypeChange() also goes to the database for a premium.
        const QSignalBlocker b1(Comp), b2(PolType), b3(Status);
        for (QComboBox* c : {PolType, Marry, Gender, Langu, Status, Comp}) c->setCurrentIndex(-1);
    }
    for (int i : {0, 1, 2, 3, 7, 8}) alertLabels[i]->hide();
    enableBranchAlert(false);
}

// The flag and the pointer are kept separately, so an entry that does not exist is looked for once
// and not at every opening.
void MembersPanel::enableBranchAlert(bool enabled) {
    // Looked up once in the menu, not in the whole window at every opening.
    if (!branchAlertLooked_) {
        branchAlert_ = w.action(QStringLiteral("BranchAlert1"));
        branchAlertLooked_ = true;
    }
    if (!branchAlert_) return;
    // An entry whose handler is not wired stays disabled, as the shell keeps it.
    if (enabled && branchAlert_->property("hvxUnwired").toBool()) return;
    branchAlert_->setEnabled(enabled);
}

// Works from the status and status date on the screen and from memberShown_, so it has to follow
// the filling. enableWriters() comes first because it switches off the claims when no member is
// open; with one open, the claims are decided here.
void MembersPanel::applyStatusRules() {
    const members::StatusRules r =
        members::statusRules(Status->currentText(), StatusDay->date(), sysinfo::today(), w.session.UserBranch);
    enableWriters(r.editing);
    // A policy that ended before today keeps its claims open (a claim on the
    // deceased); a cancelled one has none.
    if (memberShown_) {
        // Rules that say nothing about claims leave them enabled.
        NewClaim->setEnabled(r.claims.value_or(true));
        ClaimSave->setEnabled(r.claims.value_or(true));
    }
    // Only the visibility follows the status; whether the button can be pressed is set by
    // enableWriters().
    ReqCard->setVisible(r.cardRequest);
}

// The one place that ties the writing buttons to an open member. The first group needs both a
// status that allows editing and a member shown; the second needs only the member.
void MembersPanel::enableWriters(bool editing) {
    const bool open = memberShown_;
    for (QWidget* b : {static_cast<QWidget*>(SaveMem), static_cast<QWidget*>(SaveCont), static_cast<QWidget*>(AddDep),
                       static_cast<QWidget*>(AccSave), static_cast<QWidget*>(NewNote), static_cast<QWidget*>(SaveNote),
                       static_cast<QWidget*>(SaveDepen)})
        b->setEnabled(editing && open);
    // The Home tab's requests and the amendments write for the member shown;
    // the claims follow the status once a member is open.
    for (QWidget* b : {static_cast<QWidget*>(ReqCard), static_cast<QWidget*>(SendPostNw), static_cast<QWidget*>(Button529)})
        b->setEnabled(open);
    // This branch only disables. With a member open, applyStatusRules() sets the claim buttons and
    // EditFindChange() sets ReqChange according to the operator's rights.
    if (!open) {
        for (QWidget* b : {static_cast<QWidget*>(NewClaim), static_cast<QWidget*>(ClaimSave), static_cast<QWidget*>(ReqChange)})
            b->setEnabled(false);
    }
}

// A save asks this first: it tells the operator when nothing is open and returns false, and the
// caller just returns. what completes the sentence, for example "the contact details".
bool MembersPanel::memberOpenFor(const QString& what) {
    if (memberShown_ && !cmemb.isEmpty()) return true;
    dialogs::message(QStringLiteral("No member is open to save %1 to: nothing was saved. Open the member by its number, then save again.")
                         .arg(what));
    return false;
}

// Reads the contact fields at the first visit after an opening and fills contactMemory_, without
// which SaveContClick() refuses. Later visits keep what the operator has typed, because CContact
// is then set.
void MembersPanel::ContClick() {
    w.session.touch();
    PanDebit->hide();
    if (!CContact && memberShown_) {
        auto r = w.db().query(QStringLiteral("select * from lededata where tranid = ?"), {cmemb});
        for (QLineEdit* e : {PAdd1, PAdd2, PAdd3, PCode, MAdd1, Madd2, MCode, TelH, TelW, Cell}) e->clear();
        madd3->setEditText(QString());
        if (!r.empty()) {
            const db::Row& row = r.first();
            PAdd1->setText(row.str(u"PhysLine1"));
            PAdd2->setText(row.str(u"PhysLine2"));
            PAdd3->setText(row.str(u"PhysLine3"));
            PCode->setText(row.str(u"PhysCode"));
            MAdd1->setText(row.str(u"PoBox"));
            Madd2->setText(row.str(u"Street"));
            madd3->setEditText(row.str(u"City"));
            MCode->setText(row.str(u"Zip"));
            Cell->setText(row.str(u"OpMaak"));
            TelW->setText(row.str(u"TelW"));
            TelH->setText(row.str(u"TelH"));
        }
        setDate(dt232, r.empty() ? QDate() : r.first().date(u"postdate"));
        CContact = true;
        const members::Editor& e = members::contactEditor();
        // The form's values are taken after all the fields are set. If the row is gone the memory
        // is emptied, so blank fields cannot be saved over anything.
        if (r.empty()) contactMemory_.clear();
        else contactMemory_.fill(edits::valuesOf(r.first(), e.row.fields), e.values(*this));
    }
    // Written at each visit, also when CContact spared the read.
    audit::write(w.db(), w.session, CurrentMem->text(), QStringLiteral("Contact Details Viewed."));
    if (madd3->count() == 0) {
        // The town shown stays as stored, whether or not it is on the list.
        const QString town = madd3->currentText();
        // The first item added to an empty list becomes the current one and changes the text.
        // Unblocked, that would run madd3Change() and could replace the member's postal code.
        const QSignalBlocker b(madd3);
        for (const db::Row& row : w.db().query(QStringLiteral("select GenericDescriptionENG from generics where GenGroupID = ? "
                                                              "order by GenericDescriptionENG"),
                                               {41}))
            madd3->addItem(row.str(u"GenericDescriptionENG"));
        madd3->setEditText(town);
    }
}

// Saves the Contacts tab. The row is written against contactMemory_, so a field that someone else
// changed meanwhile is found, and tellSaved() gives the operator the outcome.
void MembersPanel::SaveContClick() {
    w.session.touch();
    if (!memberOpenFor(QStringLiteral("the contact details"))) return;
    if (!contactMemory_.filled) {
        dialogs::message(QStringLiteral("The contact details of this member were not read, so nothing was saved. Open the Contacts tab "
                                        "again, then save."));
        return;
    }
    pleaseWait(true);
    w.guard(__PRETTY_FUNCTION__, [&] {
        // This return leaves only the guarded function; pleaseWait(false) after the guard still
        // runs.
        if (!allow::may(QStringLiteral("save contact details"), {allow::right(w.session, members::rights::UpdateContacts)})) return;
        db::Connection& c = w.db();
        const QString member = CurrentMem->text();
        // The form is read once, so what is written and what tellSaved() later records as saved
        // are the same values.
        const edits::Values entered = members::contactEditor().values(*this);
        const edits::Saved r = db::inSave(c, [&] {
            const edits::Saved out = edits::write(c, members::contactEditor().row, cmemb, entered, contactMemory_);
            // The audit row belongs to the same save as the fields, and is left out when nothing
            // was written.
            if (out.kind == edits::Saved::Written && !out.written.isEmpty())
                audit::write(c, w.session, member, QStringLiteral("Contact details updated."));
            return out;
        });
        tellSaved(r, QStringLiteral("The contact page of member %1").arg(member), contactMemory_, entered);
    });
    pleaseWait(false);
}

// Turns the outcome of a save into a message and brings memory up to date. It returns true only
// when at least one field went in, which is SaveMemClick()'s sign to take over the new values and
// read the member again.
bool MembersPanel::tellSaved(const edits::Saved& r, const QString& what, edits::Memory& memory, const edits::Values& entered) {
    switch (r.kind) {
    case edits::Saved::Gone:
        dialogs::message(QStringLiteral("%1 is no longer on file: nothing was saved.").arg(what));
        return false;
    case edits::Saved::Changed:
        // The entries stay; a second press writes them over what is on file now.
        memory.told(r.conflict);
        dialogs::message(r.conflict.text(what));
        return false;
    case edits::Saved::Unchanged:
        dialogs::message(QStringLiteral("Nothing was changed: nothing was saved."));
        return false;
    case edits::Saved::Written:
        break;
    }
    // Done before the test below, so that the next save compares with what is on file even when
    // someone else had already made the same changes.
    memory.saved(entered, r.now);
    if (r.written.isEmpty()) {
        dialogs::message(QStringLiteral("Someone else saved the same changes already: nothing more was saved."));
        return false;
    }
    return true;
}

void MembersPanel::madd3Change() {
    w.session.touch();
    if (sysinfo::screenSize().height() >= 768) madd3->resize(madd3->width(), 19);
    // A town without a known code gives an empty text, and the code in the field then stays.
    const QString code = members::postalCodeFor(madd3->currentText(), w.session.config);
    if (!code.isEmpty()) MCode->setText(code);
}

// Printing is off from the first change until the member is saved or opened again, so no paper
// carries values that are not on file.
void MembersPanel::markUnsaved() {
    w.session.touch();
    changesaved = false;
    MemPrint->setEnabled(false);
}

void MembersPanel::CompChange() { markUnsaved(); }
void MembersPanel::TypeDateChange() { markUnsaved(); }
void MembersPanel::StatusDayChange() { markUnsaved(); }

// Shows the list premium for the chosen company and plan, or nothing when there is no such row.
// This is only a display: SaveMemClick() works out the premium it stores by itself.
void MembersPanel::PolTypeChange() {
    markUnsaved();
    w.guard(__PRETTY_FUNCTION__, [&] {
        auto r = w.db().query(QStringLiteral("select PremPremium from tblpremium where OrgID = ? and GroupID = ? and MemberTypeID = 0 "
                                             "order by tranid limit 1"),
                              {codelists::codeOf(Comp), codelists::codeOf(PolType)});
        TotPrem->setText(r.empty() ? QString() : QString::number(r.first().toInt(u"PremPremium")));
    });
}

void MembersPanel::StatusChange() {
    markUnsaved();
    // The status rules may have switched Save off for the status on file. Choosing another one
    // switches it on again, or the new status could not be saved.
    if (memberShown_ && Status->currentText() != QLatin1String("CANCELLED")) SaveMem->setEnabled(true);
}

// Checks the ID number when the field is left. A valid one refreshes the age shown; the date of
// birth field is not changed by it.
void MembersPanel::IdExit() {
    w.session.touch();
    if (!members::idValid(Id->text())) {
        IdErr->show();
        IdErr->raise();
        return;
    }
    if (auto dob = members::birthDateFromId(Id->text(), sysinfo::today())) MemAge->setText(members::ageText(*dob, sysinfo::today()));
}

void MembersPanel::IdErrOkClick() {
    w.session.touch();
    IdErr->hide();
    Id->setFocus();
}

// Both buttons of the message do the same: back to the ID field.
void MembersPanel::IdErrCanClick() { IdErrOkClick(); }

// Saves the member's details and what follows from them. The changed fields go in first, then from
// the row as it now stands the dependants, the premiums, the movement rows and the audit row, all
// within one db::inSave(). Only after that are the panel's fields updated and the member read
// again.
void MembersPanel::SaveMemClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        // A second press while the first save is still at work does nothing.
        if (saving_) return;
        if (!memberOpenFor(QStringLiteral("the member's details"))) return;
        if (!allow::may(QStringLiteral("save the member's details"), {allow::right(s, members::rights::UpdateMembers)})) return;
        // Raised only after the checks above, which can therefore just return. From here on each
        // way out has to lower it again, or no later press would save.
        saving_ = true;
        // Taken before anything is written; the catch below hands it to reportSince() along with
        // the text for a save that did go in.
        const quint64 mark = w.savesStood();
        try {
            db::Connection& c = w.db();
            // An outage met reading the account is told there; the save does
            // not go on to meet it again and tell it twice.
            if (!accountloaded) {
                if (!accountRead_) {
                    AccountClick();
                } else if (!accountRead_()) {
                    saving_ = false;
                    return;
                }
            }
            pleaseWait(true);
            // Copies, because the reading again at the end sets CurrentMem and cmemb anew.
            const QString member = CurrentMem->text();
            const QString key = cmemb;
            const members::Editor& person = members::personEditor();
            const edits::Values entered = person.values(*this);
            // The grocery benefit's addition to the premium, one hundredth of the amount: "1500"
            // adds 15. The text must match exactly; an empty one or another amount adds 0.
            auto groceryAdd = [](const QString& t) {
                if (t == QLatin1String("500")) return 5;
                if (t == QLatin1String("1000")) return 10;
                if (t == QLatin1String("1500")) return 15;
                if (t == QLatin1String("2000")) return 20;
                return 0;
            };
            edits::Saved saved;
            // A total of -1 means that the premiums were not worked out anew, and TotPrem is then
            // left as it is.
            int total = -1, plan = 0, company = 0, status = 0;
            QString grocery;
            // Only the fields the operator changed go in, each while the row
            // still holds what the screen was filled from; the premiums, the
            // movement rows and the audit row follow from what went in.
            db::inSave(c, [&] {
                total = -1;
                // The values from the opening, kept for the previous values in the movement rows;
                // the row itself no longer holds them after the write.
                const edits::Values was = personMemory_.opened;
                saved = edits::write(c, person.row, key, entered, personMemory_);
                // With nothing written nothing follows either: no premiums, no movement and no
                // audit row.
                if (saved.kind != edits::Saved::Written || saved.written.isEmpty()) return;
                // What follows from the fields written: dependants cancelled with the member, premiums, the
                // grocery benefit on each policy of the number, the insurer's share.
                const db::NotAnEditor follows(db::noteditor::Derived);
                auto wrote = [&](const char* column) { return saved.written.contains(QLatin1String(column)); };
                // Read again after the write, so the values are the row's and not the form's. A
                // field the operator left alone may have been changed by someone else since the
                // opening.
                const db::Row now =
                    c.query(QStringLiteral("select orgid, lidtipe, status, grocery from lededata where tranid = ?"), {key}).first();
                company = int(now.toInt(u"orgid"));
                plan = int(now.toInt(u"lidtipe"));
                status = int(now.toInt(u"status"));
                grocery = now.str(u"grocery");
                // The code is the item's position plus one, so status 2 is the second item. A code
                // outside the list gives an empty text and cancels no dependants.
                const QString statusText = status >= 1 && status <= Status->count() ? Status->itemText(status - 1).toUpper() : QString();
                const bool statusWritten = wrote("status") || wrote("datadr");
                int cancelledDeps = 0;
                if (statusWritten && (statusText == QLatin1String("CANCELLED") || statusText == QLatin1String("DECEASED"))) {
                    for (const db::Row& d : c.query(QStringLiteral("select tranid, status from afhank where lidno = ?"), {member})) {
                        // Dependants no longer in force keep the status and the date they have.
                        if (!members::dependantInForce(d.str(u"status"))) continue;
                        c.exec(QStringLiteral("update afhank set status = 'CANCELLED', statusdate = ? where tranid = ?"),
                               {db::sqlDate(StatusDay->date()), d.str(u"tranid")});
                        ++cancelledDeps;
                    }
                }
                // A new status alone does not change the premiums, but dependants cancelled with
                // it do, since they no longer count in the sum.
                const bool reprice = wrote("orgid") || wrote("lidtipe") || wrote("grocery") || cancelledDeps > 0;
                int insurer = 0;
                // A status change without new premiums still goes through the sums, because
                // mndagter needs the insurer's total; the updates inside are then skipped.
                if (reprice || statusWritten) {
                    members::Premium main = members::premiumFor(c, plan, 0, company);
                    // For pensioners some plans have a fixed premium in place of the list's;
                    // insurer's share and cover stay as found. The grocery addition comes on top:
                    // plan 21 with grocery "1000" makes 70 + 10 = 80.
                    if (PayMeth->currentText() == QLatin1String("Pensioners")) {
                        if (plan == 17 || plan == 18) main.premium = 50;
                        else if (plan == 21 || plan == 22) main.premium = 70;
                        else if (plan == 26 || plan == 31) main.premium = 40;
                    }
                    main.premium += groceryAdd(grocery);
                    // initialpayment gets the main premium for the moment; the sum with the
                    // dependants replaces it below.
                    if (reprice)
                        c.exec(QStringLiteral("update lededata set premie = ?, initialpayment = ?, insurercontr = ?, coveramount = ? "
                                              "where tranid = ?"),
                               {main.premium, main.premium, main.insurer, main.cover, key});
                    int sum = main.premium;
                    insurer = main.insurer;
                    // Dependants cancelled a moment ago are already left out here. A null status
                    // has to be asked for by name, as a comparison with null would drop the row.
                    for (const db::Row& d : c.query(QStringLiteral("select tranid, verwskap from afhank where lidno = ? "
                                                                   "and (status is null or status <> 'CANCELLED')"),
                                                    {member})) {
                        const members::Premium p = members::premiumFor(c, plan, int(d.toInt(u"verwskap")), company);
                        if (reprice)
                            c.exec(QStringLiteral("update afhank set premie = ?, insurercontr = ? where tranid = ?"),
                                   {p.premium, p.insurer, d.str(u"tranid")});
                        // With a main premium of 80 and dependants at 20 and 15, premie stays 80
                        // and initialpayment becomes 115.
                        sum += p.premium;
                        insurer += p.insurer;
                    }
                    if (reprice) {
                        c.exec(QStringLiteral("update lededata set initialpayment = ? where tranid = ?"), {sum, key});
                        total = sum;
                    }
                }
                // Adds one row to the movement record. The parameters come as now, prev, blank but
                // go into the columns as Blank, Now, Prev. CurrPrem is the premium from the
                // opening, not the one just worked out.
                auto movement = [&](const char* code, const QVariant& now, const QVariant& prev, const QVariant& blank, const QDate& when,
                                    const QString& dep) {
                    c.exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Blank`, `Now`, `Prev`, BeweegDatum, `User`, datestamp, "
                                          "CurrPrem, CurrDep) values (?, ?, ?, ?, ?, ?, ?, current_timestamp, ?, ?)"),
                           {QString::fromLatin1(code), member, blank, now, prev, db::sqlDate(when), s.UserName, currprem, dep});
                };
                if (wrote("lidtipe"))
                    movement("2", plan, was.value(QStringLiteral("lidtipe")).toInt(), QVariant(), TypeDate->date(), NrADepen->text());
                if (wrote("grocery")) {
                    // The grocery benefit is the member number's, on each of its policies.
                    c.exec(QStringLiteral("update lededata set grocery = ? where lidno = ? and tranid <> ?"), {grocery, member, key});
                    const QDate paid = PaidTo->date();
                    // The first day of the month after the one paid to: paid to 31 March gives 1
                    // April, and December goes over into January.
                    const QDate next = QDate(paid.year(), paid.month(), 1).addMonths(1);
                    const int nowAdd = groceryAdd(grocery);
                    // The movement carries the additions to the premium, not the grocery amounts:
                    // from "500" to "1500" gives 15 now and 5 before.
                    movement("4", nowAdd, groceryAdd(was.value(QStringLiteral("grocery"))), nowAdd, next, NrADepen->text());
                }
                if (statusWritten) {
                    c.exec(QStringLiteral("update lededata set mndagter = ? where tranid = ?"), {insurer, key});
                    // Here the last value is the number of dependants this save cancelled, where
                    // the other two movements take the text of NrADepen.
                    movement("3", status, was.value(QStringLiteral("status")).toInt(), plan, StatusDay->date(), QString::number(cancelledDeps));
                }
                audit::write(c, s, member, QStringLiteral("Member details updated."));
            });
            // Reached only once the save has gone through, so the panel's fields do not take
            // values that failed to be stored.
            if (tellSaved(saved, QStringLiteral("Member %1").arg(member), personMemory_, entered)) {
                // What was written is what the next Save compares with, also when
                // reading the member again fails: a second press adds no movement.
                CurrMemTipe = plan;
                CurrMemOrg = company;
                CurrStatus = status;
                CurrStatusDate = shortDate(StatusDay->date());
                CurrPolDate = shortDate(TypeDate->date());
                Label1546->setText(grocery);
                changesaved = true;
                if (total >= 0) TotPrem->setText(QString::number(total));
                // From here on a failure concerns the reading only, and the message has to say
                // that the details are saved. With the grid as sender, EditFindChange() reads by
                // cmemb, no picked key being left.
                w.afterSave(QStringLiteral("The member's details are saved, but the member was not read again"), [&] {
                    if (!CDepen) DepentClick();
                    // Reopen the policy just saved, also when it came from the search list.
                    EditFindChange(EditFind->text() == member ? static_cast<QObject*>(SaveMem) : static_cast<QObject*>(SearchGrid->widget()));
                });
                changesaved = true;
                MemPrint->setEnabled(true);
            }
        } catch (const db::Error& e) {
            // An unknown outcome is the guard's to hold: the next press looks it up.
            if (e.outcomeUnknown() && !e.saveKey().isEmpty()) {
                // Rethrowing skips the two lines at the end of the function, so the wait and the
                // flag are undone here.
                pleaseWait(false);
                saving_ = false;
                throw;
            }
            // Told here and not thrown on, so the lines below still end the wait and lower
            // saving_.
            w.reportSince(e, mark, QStringLiteral("The member's details are saved, but the member was not read again"));
        }
        pleaseWait(false);
        saving_ = false;
    }, {Home, [&] {
        // What is on file now is what the next Save compares with.
        const edits::Values held = members::personEditor().values(*this);
        // There is no result of a write at hand here, so the form's values stand for both what was
        // entered and what is on file. Reading the member again then fills the memory from the
        // row.
        personMemory_.saved(held, held);
        changesaved = true;
        MemPrint->setEnabled(true);
        EditFindChange(EditFind->text() == CurrentMem->text() ? static_cast<QObject*>(SaveMem) : static_cast<QObject*>(SearchGrid->widget()));
    }});
}
