/*
 * Connects the post widgets to the functions of namespace post. MemberPost builds its controls
 * inside frames owned by MembersPanel and works on the member shown in CurrentMem: a label click
 * leads through the waiting list and the hand-over panel to the signature and complete, another
 * panel sends post and marks it from the history grid, and entering the Receipts tab may raise the
 * move prompt. Between clicks the state sits in the widgets themselves, as label texts holding the
 * item, its reference and its grid row. PostBookPanel and PostLookPanel are separate panels opened
 * through the Shell, and they only read post.
 */
#include "members/PostPanels.h"

#include <QtCore/QEvent>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/MembersPanel.h"
#include "members/Post.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/CodeLists.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

namespace {
// For labels whose object name is put together at run time. Handing the label back lets the call
// stand inside an assignment.
QLabel* named(QLabel* l, const QString& name) {
    l->setObjectName(name);
    return l;
}
// A date of a post row as the lists show it.
QString day(const QDateTime& t) { return ui::shortDate(t.date()); }
}  // namespace

// The frames come from MembersPanel, so they must exist before this runs. The callbacks capture
// this, so the object has to live as long as the panel may call them.
MemberPost::MemberPost(Shell& win, MembersPanel& members) : w(win), m(members) {
    buildWaiting();
    buildHandOver();
    buildSend();
    buildMove();
    // Forgetting the member at each opening lets offerMove ask again about someone it asked about
    // before; returning to the tab within one opening stays quiet.
    m.onOpening([this] { offered_.clear(); });
    m.onTabEntered(QStringLiteral("Receipts"), [this] { offerMove(); });
}

MemberPost::~MemberPost() = default;

void MemberPost::buildWaiting() {
    QFrame* p = m.Panel48;
    p->setGeometry(200, 10, 340, 172);
    ui::title(p, "Label1272", QStringLiteral("Client Post"), 10, 6);
    ui::label(p, "Label1273", QStringLiteral("Select post you have given to client :"), 10, 28);
    // Five fixed labels, Label1274 to Label1278, at y 50, 68, 86, 104 and 122, the last ending
    // just above the Close button at 140. They stay hidden until Label1269Click fills them.
    for (int i = 0; i < 5; ++i) {
        itemLabels[i] = named(ui::label(p, "", QString(), 20, 50 + i * 18, 310, 16), QStringLiteral("Label%1").arg(1274 + i));
        itemLabels[i]->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so clicks arrive through eventFilter, which tells the
        // labels apart by pointer.
        itemLabels[i]->installEventFilter(this);
        itemLabels[i]->hide();
    }
    ClosePostRec = ui::button(p, "ClosePostRec", QStringLiteral("Close"), 132, 140);
    ui::onClick(ClosePostRec, [this] { ClosePostRecClick(); });
    m.Label1269->setCursor(Qt::PointingHandCursor);
    m.Label1269->installEventFilter(this);
}

void MemberPost::buildHandOver() {
    QFrame* p = m.Panel12;
    p->setGeometry(150, 10, 480, 200);
    ui::title(p, "Label2018", QStringLiteral("This post has been given to the client :"), 10, 6);
    // More than display: Button369Click takes the item from this text and post::refOf reads the
    // reference out of it, so it must hold the item label unchanged.
    Label2019 = ui::label(p, "Label2019", QString(), 10, 28, 460, 16);
    QFont f = Label2019->font();
    f.setBold(true);
    Label2019->setFont(f);
    // captionLeft returns the edit it was given, so one call makes the box and its caption.
    auto field = [p](const char* name, const char* caption, int x, int y, int width) {
        return ui::captionLeft(p, QString::fromLatin1(caption), ui::edit(p, name, x, y, width));
    };
    Edit770 = field("Edit770", "Received by", 90, 52, 140);
    Edit771 = field("Edit771", "Relation", 90, 78, 140);
    Edit772 = field("Edit772", "Cell Nr", 90, 104, 140);
    Edit773 = field("Edit773", "Address 1", 320, 52, 150);
    Edit774 = field("Edit774", "Box", 320, 78, 150);
    Edit775 = field("Edit775", "Town", 320, 104, 150);
    Edit776 = field("Edit776", "Code", 320, 130, 60);
    Button369 = ui::button(p, "Button369", QStringLiteral("Yes"), 150, 164);
    Button370 = ui::button(p, "Button370", QStringLiteral("No"), 250, 164);
    ui::onClick(Button369, [this] { Button369Click(); });
    ui::onClick(Button370, [this] { Button370Click(); });
}

void MemberPost::buildSend() {
    QFrame* p = m.Panel47;
    p->setGeometry(4, 2, 769, 260);
    ui::title(p, "Label1263", QStringLiteral("Post Send"), 10, 6);
    QComboBox* types = m.ComboBox50;
    // The post types are picked from the list, never typed.
    types->setParent(p);
    types->setEditable(false);
    types->setGeometry(150, 30, 220, 21);
    ui::placeCaptionLeft(p, QStringLiteral("Select post to send :"), types);
    // setParent hides a widget even if it was visible before, so the box has to be shown again.
    types->show();
    OkLetSend = ui::button(p, "OkLetSend", QStringLiteral("OK"), 390, 28);
    CanLetSend = ui::button(p, "CanLetSend", QStringLiteral("Cancel"), 475, 28);
    sg29 = std::make_unique<ui::StringGrid>(p, "sg29", 10, 5);
    sg29->setGeometry(8, 60, 753, 190);
    // One width for each heading set in fillHistory, in the same order. They add up to 740 of the
    // grid's 753 pixels.
    const int widths[10] = {74, 82, 96, 78, 74, 40, 74, 76, 70, 76};
    for (int c = 0; c < 10; ++c) sg29->setColWidth(c, widths[c]);
    ui::onClick(OkLetSend, [this] { OkLetSendClick(); });
    ui::onClick(CanLetSend, [this] { CanLetSendClick(); });
    sg29->onSelectCell([this](int c, int r) { sg29SelectCell(c, r); });

    Panel85 = ui::hiddenPanel(p, "Panel85", 180, 80, 400, 110);
    ui::title(Panel85, "Label1553", QStringLiteral("Receive Back Post"), 10, 6);
    Label1554 = ui::label(Panel85, "Label1554", QString(), 10, 32, 380, 16);
    // This label and the next are never shown. They carry the tranid and the grid row from
    // sg29SelectCell to Button181Click.
    Label1555 = ui::label(Panel85, "Label1555", QString(), 10, 50, 60, 16);
    Label1556 = ui::label(Panel85, "Label1556", QString(), 80, 50, 60, 16);
    Label1555->hide();
    Label1556->hide();
    Button181 = ui::button(Panel85, "Button181", QStringLiteral("OK"), 110, 76);
    Button180 = ui::button(Panel85, "Button180", QStringLiteral("Cancel"), 215, 76);
    ui::onClick(Button181, [this] { Button181Click(); });
    ui::onClick(Button180, [this] { Button180Click(); });
}

void MemberPost::buildMove() {
    // A reminder in a corner of the tab, gone at a click, that leaves the receipts usable:
    // below "Bank Fee", above the paid-until line, clear of both.
    QFrame* notice = m.Panel134;
    notice->setGeometry(620, 200, 150, 30);
    notice->setCursor(Qt::PointingHandCursor);
    notice->installEventFilter(this);
    for (QLabel* l : notice->findChildren<QLabel*>()) ui::setRed(l, true);
    ui::fitLabels(notice);

    QFrame* p = m.Panel135;
    p->setGeometry(150, 40, 480, 100);
    ui::label(p, "Label2661", QStringLiteral("May i send the post to your branch ?"), 10, 30);
    Button432 = ui::button(p, "Button432", QStringLiteral("Yes, send the post to this branch"), 10, 62, 225);
    Button431 = ui::button(p, "Button431", QStringLiteral("No, leave the post at other branch"), 245, 62, 225);
    ui::onClick(Button432, [this] { Button432Click(); });
    ui::onClick(Button431, [this] { Button431Click(); });
}

// Acts on the release and then passes the event on, so the widget still gets it. Hidden item
// labels receive no mouse events, so an unused one cannot be picked.
bool MemberPost::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == m.Label1269) Label1269Click();
        else if (o == m.Panel134) m.Panel134->hide();
        for (int i = 0; i < 5; ++i)
            if (o == itemLabels[i]) ItemLabelClick(i);
    }
    return QObject::eventFilter(o, e);
}

// --- collection at the branch ---

void MemberPost::Label1269Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        m.Panel48->show();
        m.Panel48->raise();
        // All five are cleared away first, since the previous member may have had more items than
        // this one.
        for (QLabel* l : itemLabels) {
            l->hide();
            ui::setColor(l, "black");
        }
        const QString member = m.CurrentMem->text();
        audit::write(w.db(), w.session, member, QStringLiteral("Post send label."));
        const auto items = post::waitingItems(w.db(), member);
        // Stops at the shorter of the two: with seven items waiting, the first five are listed,
        // and the others move up when the list is opened again after a hand-over.
        for (size_t i = 0; i < items.size() && i < itemLabels.size(); ++i) {
            itemLabels[i]->setText(items[i].label());
            itemLabels[i]->show();
        }
    });
}

void MemberPost::ItemLabelClick(int index) {
    w.session.touch();
    Label2019->setText(itemLabels[index]->text());
    Edit770->clear();
    Edit771->clear();
    m.Panel12->show();
    m.Panel12->raise();
    if (index != 0) return;
    // The first item confirms the contact details as the Contacts tab holds them.
    if (!m.CContact) m.ContClick();
    Edit772->setText(m.Cell->text());
    Edit773->setText(m.MAdd1->text());
    Edit774->setText(m.Madd2->text());
    Edit775->setText(m.madd3->currentText());
    Edit776->setText(m.MCode->text());
}

void MemberPost::Button369Click() {
    w.session.touch();
    // Everything is copied out of the widgets now, because the signature may come later, when the
    // fields could hold something else.
    PostHandOver h;
    h.member = m.CurrentMem->text();
    h.item = Label2019->text();
    h.receivedBy = Edit770->text();
    h.relation = Edit771->text();
    h.cell = Edit772->text();
    h.address = Edit773->text();
    h.box = Edit774->text();
    h.town = Edit775->text();
    h.code = Edit776->text();
    // The lambda copies h before complete is assigned, so its copy carries the details but an
    // empty complete and does not hold itself. It uses this, so the object must still exist when
    // the page arrives.
    h.complete = [this, h](const QByteArray& pdf) { return complete(h, pdf); };
    // The receiver signs on the pad; a workstation that cannot take a signature says so.
    if (signing_) signing_(h);
    else dialogs::message(QStringLiteral("No STU devices attached"));
}

// Called with the signed page. The result is true only when the hand-over was saved; leaving the
// lambda earlier, as for an item already handed over, keeps it false.
bool MemberPost::complete(const PostHandOver& h, const QByteArray& pdf) {
    bool done = false;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Filled by position, so the order must match the members of Receiver: address, box, town
        // and code land in add1 to add4. All are strings, so the compiler would not notice a swap.
        const post::Receiver r{h.receivedBy, h.relation, h.cell, h.address, h.box, h.town, h.code};
        if (post::handOver(w.db(), w.session, h.member, h.item, r, pdf) == post::HandOverResult::NotWaiting) {
            dialogs::message(QStringLiteral("Post %1 is not waiting any more: it was handed over already.").arg(post::refOf(h.item)));
            return;
        }
        // Set before the refresh below: the hand-over is saved by now, and a failing query there
        // must not report it as undone.
        done = true;
        m.Panel12->hide();
        m.Panel48->hide();
        // Another member may have been opened during the signing. The label then speaks for that
        // member and is left alone.
        if (m.CurrentMem->text() == h.member) m.Label1269->setVisible(!post::waitingItems(w.db(), h.member).empty());
    });
    return done;
}

void MemberPost::Button370Click() {
    w.session.touch();
    m.Panel12->hide();
}

void MemberPost::ClosePostRecClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Hidden before the audit row is written, so the panel closes even if that write fails.
        m.Panel48->hide();
        audit::write(w.db(), w.session, m.CurrentMem->text(), QStringLiteral("Post closed."));
    });
}

// --- head office sends post ---

void MemberPost::SendPostNwClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        m.Panel47->show();
        m.Panel47->raise();
        // An open question points at a grid row by number, and fillHistory may put a different
        // item there, so the question is closed before the refill.
        Panel85->hide();
        QComboBox* types = m.ComboBox50;
        // The flag lives in the session, so later openings reuse the filled list without another
        // query.
        if (!s.lettersloaded) {
            types->clear();
            types->addItem(QStringLiteral("Membership Card"));
            types->addItems(codelists::descriptions(w.db(), 36));
            // Set only after the list was read. If the read throws, the next opening starts over,
            // and the clear above prevents double entries.
            s.lettersloaded = true;
        }
        // Nothing is preselected, so OK without a choice ends in noteUnsent instead of sending the
        // type picked last time.
        types->setCurrentIndex(-1);
        fillHistory();
        audit::write(w.db(), s, m.CurrentMem->text(), QStringLiteral("Post send button."));
        Panel85->hide();
    });
}

void MemberPost::fillHistory() {
    ui::StringGrid& g = *sg29;
    // sg29SelectCell and Button181Click address these columns by number: 1 is the sender, 2 the
    // post, 5 the tranid, 6 and 7 the return mark and its date, 8 and 9 the scan mark and its
    // date. Moving a column means changing both methods.
    g.setHeadings({QStringLiteral("Send"), QStringLiteral("Sender"), QStringLiteral("Post"), QStringLiteral("Received"),
                   QStringLiteral("Date"), QStringLiteral("Ref"), QStringLiteral("Returned"), QStringLiteral("Return Date"),
                   QStringLiteral("Scanned"), QStringLiteral("Scan Date")});
    ui::GridBlock rows = g.block();
    for (const post::Item& i : post::history(w.db(), m.CurrentMem->text())) {
        // Exactly "nobody" waits; any other text is who handed it over.
        const bool received = i.recby != QLatin1String("nobody");
        // A return or scan date appears only beside a mark of more than six characters: "System
        // Scan" has eleven and shows its date, while a six-letter user name leaves the date cell
        // empty.
        rows.addRow({day(i.datesend), i.sendby, i.whatsend, received ? i.recby : QString(), received ? day(i.recdate) : QString(),
                     QString::number(i.tranid), i.formback, i.formback.size() > 6 ? day(i.formbackdate) : QString(), i.scanby,
                     i.scanby.size() > 6 ? day(i.scandate) : QString()});
    }
    g.fill(std::move(rows), 5);
}

void MemberPost::OkLetSendClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        QComboBox* types = m.ComboBox50;
        const QString what = types->currentText();
        const QString member = m.CurrentMem->text();
        if (!post::typeChosen(types->currentIndex(), what)) {
            // The attempt leaves an audit row, and the panel stays open for another choice.
            post::noteUnsent(w.db(), w.session, member, what);
            return;
        }
        // The branch and the recruiter are taken as the member's screen shows them at this moment.
        post::send(w.db(), w.session, member, post::holdingBranch(m.MemberBranch->currentText(), m.Recruit->currentText()), what);
        m.Panel47->hide();
        // The item just sent is waiting, so the label can be shown without asking the database.
        m.Label1269->show();
    });
}

void MemberPost::CanLetSendClick() {
    w.session.touch();
    m.Panel47->hide();
}

void MemberPost::sg29SelectCell(int col, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Row 0 holds the headings, and a row without a sender has no item to ask about.
        if (row < 1 || sg29->cell(1, row).isEmpty()) return;
        QString question;
        // Only an empty mark cell raises a question. Button181Click recognises it by its first two
        // letters, "Re" or "Sc", so a change of wording has to keep those.
        if (col == 6 && sg29->cell(6, row).isEmpty()) question = QStringLiteral("Receive back post : ");
        else if (col == 8 && sg29->cell(8, row).isEmpty()) question = QStringLiteral("Scanned this doc : ");
        else return;
        // Offered to whom the users row lets mark post now.
        if (!post::mayMark(w.session).isEmpty()) return;
        Label1554->setText(question + sg29->cell(2, row) + QStringLiteral(" ?"));
        Label1555->setText(sg29->cell(5, row));
        Label1556->setText(QString::number(row));
        Panel85->show();
        Panel85->raise();
    });
}

void MemberPost::Button181Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The right is asked again, since it may have been withdrawn while the question stood
        // open.
        if (!allow::may(QStringLiteral("mark post"), {post::mayMark(w.session)})) {
            Panel85->hide();
            return;
        }
        const QString q = Label1554->text();
        const bool back = q.startsWith(QLatin1String("Re"));
        if (back || q.startsWith(QLatin1String("Sc"))) {
            const int row = Label1556->text().toInt();
            // The reference and the row are those stored when the question was raised, not the
            // grid's current selection.
            if (post::mark(w.db(), w.session, Label1555->text().toLongLong(), back ? post::Mark::Returned : post::Mark::Scanned)) {
                // The two cells are changed in place without a new query. The saved time is the
                // database's current_timestamp, while the grid shows sysinfo::today until the next
                // fill.
                sg29->setCell(back ? 6 : 8, row, w.session.UserName);
                sg29->setCell(back ? 7 : 9, row, ui::shortDate(sysinfo::today()));
            } else {
                dialogs::message(QStringLiteral("This post was marked already; the list shows who marked it."));
                // The row no longer matches the grid, so the list is read again to bring in the
                // mark that got there first.
                fillHistory();
            }
        }
        Panel85->hide();
    });
}

void MemberPost::Button180Click() {
    w.session.touch();
    Panel85->hide();
}

// --- post waiting at another branch (Receipts tab) ---

void MemberPost::offerMove() {
    const QString member = m.CurrentMem->text();
    // Asked once an opening; head office holds no post for collection.
    if (member.isEmpty() || member == offered_ || w.session.headOfficeLike()) return;
    // Remembered before the query, so a failing query is not repeated each time the tab is
    // entered. A member without waiting post counts as asked too.
    offered_ = member;
    switch (post::moveOffer(post::waitingItems(w.db(), member), w.session.UserBranch)) {
    case post::MoveOffer::None: break;
    case post::MoveOffer::CheckPost:
        m.Panel134->show();
        m.Panel134->raise();
        break;
    case post::MoveOffer::Move:
        m.Panel135->show();
        m.Panel135->raise();
        Button432->setFocus();
        break;
    }
}

void MemberPost::answerMove(bool move) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The post:: is needed, because inside the class the plain name means this method.
        post::answerMove(w.db(), w.session, m.CurrentMem->text(), move);
        // Reached only after the save, so an exception from it leaves the question on the screen
        // for another try.
        m.Panel135->hide();
    });
}

void MemberPost::Button432Click() { answerMove(true); }
void MemberPost::Button431Click() { answerMove(false); }

// --- Post At This Branch ---

namespace {
// Users of these branches see their own branch only: PostatBranch1Click locks the selection for
// them. The names must match UserBranch exactly, letter case included.
const char* const kCollectingBranches[] = {"Borelo", "Castry", "Davelo", "Fenmar", "Gorvik"};
}

PostBookPanel::PostBookPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "postbook", 150, 60, 520, 420);
    ui::title(this, "Label1638", QStringLiteral("Post At This Branch"), 12, 8);
    ui::label(this, "Label1639", QStringLiteral("These postal articles are at your branch"), 12, 32);
    ComboBox157 = ui::combo(this, "ComboBox157", 360, 28, 145, 21, false);
    ComboBox157->addItems({QStringLiteral("All"), QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Gorvik"),
                           QStringLiteral("Davelo"), QStringLiteral("Fenmar")});
    sg49 = std::make_unique<ui::StringGrid>(this, "sg49", 4, 2);
    sg49->setGeometry(12, 60, 496, 310);
    const int widths[4] = {70, 90, 220, 90};
    for (int c = 0; c < 4; ++c) sg49->setColWidth(c, widths[c]);
    sg49->widget()->horizontalHeader()->setStretchLastSection(true);
    Button374 = ui::button(this, "Button374", QStringLiteral("Close"), 222, 382);
    connect(ComboBox157, &QComboBox::activated, this, [this] { ComboBox157Change(); });
    ui::onClick(Button374, [this] { Button374Click(); });
    hide();
}

PostBookPanel::~PostBookPanel() = default;

void PostBookPanel::PostatBranch1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString branch = w.session.UserBranch;
        w.openPanel(this);
        ui::choose(ComboBox157, branch);
        // The current text tells whether choose found the branch. If not, it is appended, so that
        // an office outside the fixed list can still see its own post; the next opening finds it
        // there.
        if (ComboBox157->currentText() != branch) {
            ComboBox157->addItem(branch);
            ComboBox157->setCurrentIndex(ComboBox157->count() - 1);
        }
        bool collecting = false;
        for (const char* b : kCollectingBranches) collecting = collecting || branch == QLatin1String(b);
        // Worked out afresh at each opening, so the box is also unlocked again when the user's
        // branch is not in the list.
        ComboBox157->setEnabled(!collecting);
        // Called directly, because activated is emitted only for a user's pick and not when the
        // index is set in code.
        list(branch);
    });
}

// Other offices look at any branch's post, or at all of it.
void PostBookPanel::ComboBox157Change() {
    w.guard(__PRETTY_FUNCTION__, [&] { list(ComboBox157->currentText()); });
}

void PostBookPanel::list(const QString& branch) {
    ui::StringGrid& g = *sg49;
    g.setHeadings({QStringLiteral("Ref"), QStringLiteral("Member"), QStringLiteral("What Send"), QStringLiteral("When Send")});
    ui::GridBlock rows = g.block();
    // Ref here is brref, the number from the branch's counter, not the tranid that the history
    // grid lists and post::lookup searches by.
    for (const post::Item& i : post::atBranch(w.db(), branch)) rows.addRow({i.brref, i.lidno, i.whatsend, day(i.datesend)});
    g.fill(std::move(rows));
}

// Full size on the larger screens: the list takes the room.
void PostBookPanel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // Button374 is created after sg49, so this one test covers both widgets used below.
    if (!Button374) return;   // still being built
    // Gives the constructor's layout at its own size: 520 by 420 makes a grid of 496 by 310 and
    // puts the button at y 382. A larger panel gives all the extra room to the grid.
    sg49->setGeometry(12, 60, width() - 24, height() - 110);
    Button374->move((width() - Button374->width()) / 2, height() - 38);
}

void PostBookPanel::Button374Click() {
    w.session.touch();
    w.closePanel(this);
}

// --- Post Lookup ---

PostLookPanel::PostLookPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "postlook", 250, 120, 330, 200);
    ui::title(this, "Label1628", QStringLiteral("Post Lookup"), 12, 8);
    Edit403 = ui::captionLeft(this, QStringLiteral("Ref Nr :"), ui::edit(this, "Edit403", 100, 38, 110));
    Button206 = ui::button(this, "Button206", QStringLiteral("Find"), 225, 36, 90);
    const char* captions[3] = {"Policy Nr :", "What :", "Date Send :"};
    // Pointers to the label members, so that the loop can assign them. Names go up in twos: i = 1
    // puts "What :" at y 100 and creates Label1632.
    QLabel** results[3] = {&Label1630, &Label1632, &Label1634};
    for (int i = 0; i < 3; ++i) {
        ui::label(this, "", QString::fromLatin1(captions[i]), 20, 76 + i * 24);
        *results[i] = named(ui::label(this, "", QString(), 100, 76 + i * 24, 220, 16), QStringLiteral("Label%1").arg(1630 + 2 * i));
    }
    Button205 = ui::button(this, "Button205", QStringLiteral("Close"), 127, 160);
    ui::onClick(Button206, [this] { Button206Click(); });
    ui::onClick(Button205, [this] { Button205Click(); });
    connect(Edit403, &QLineEdit::returnPressed, this, [this] { Button206Click(); });
    hide();
}

void PostLookPanel::PostLookup1Click() {
    w.session.touch();
    Edit403->clear();
    // Results of an earlier search are emptied, so an opened panel never shows an item without its
    // reference.
    for (QLabel* l : {Label1630, Label1632, Label1634}) l->clear();
    w.openPanel(this);
    Edit403->setFocus();
}

void PostLookPanel::Button206Click() {
    // An empty box does nothing and leaves the last result standing.
    if (Edit403->text().isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // A text that is not a number and an unknown reference both come back without an item. The
        // three labels are then emptied, so the previous result cannot pass for the answer.
        const auto item = post::lookup(w.db(), Edit403->text());
        Label1630->setText(item ? item->lidno : QString());
        Label1632->setText(item ? item->whatsend : QString());
        Label1634->setText(item ? day(item->datesend) : QString());
    });
}

void PostLookPanel::Button205Click() {
    w.session.touch();
    w.closePanel(this);
}
