#include "shell/SharedPanels.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include "shell/MainWindow.h"
#include "shared/Files.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/module/Module.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ticker.h"
#include "platform/ui/Ui.h"
#include "shell/PdfView.h"


namespace {
void dialogFrame(QFrame* f, const char* name, int x, int y, int wd, int ht) {
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
    f->setGeometry(x, y, wd, ht);
    f->hide();
}
QLabel* title(QWidget* parent, const char* name, const QString& text, int x, int y, int px, bool red = false) {
    QLabel* l = ui::label(parent, name, text, x, y);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(true);
    l->setFont(f);
    l->adjustSize();
    if (red) ui::setRed(l, true);
    return l;
}
}  // namespace

HVX_MODULE_BYTES(pdfview)

const pdfview::Api* pdfview::api(QString* why) {
    using Entry = const Api* (*)();
    auto f = reinterpret_cast<Entry>(module::entry("pdfview", hvx_module_pdfview_begin, hvx_module_pdfview_end, "hvx_pdfview_backend", why));
    return f ? f() : nullptr;
}

PdfPanel::PdfPanel(MainWindow& win) : QFrame(win.client), w(win) {
    dialogFrame(this, "PdfPan", 4, 8, 787, 495);
    // Without the viewer's module every document is refused with the reason.
    if (const pdfview::Api* pdf = pdfview::api(&unavailable_)) {
        viewer_ = pdf->create(this);
        AcroPDF1 = pdf->view(viewer_);
        viewer_->setObjectName(QStringLiteral("AcroPDF1"));
        viewer_->setGeometry(4, 9, 777, 457);
    }
    ClosePdf = ui::button(this, "ClosePdf", QStringLiteral("Close"), 695, 474, 59, 17);
    ui::onClick(ClosePdf, [this] { ClosePdfClick(); });
}

PdfPanel::~PdfPanel() { dropTemporary(); }

void PdfPanel::dropTemporary() {
    if (temporary_.isEmpty()) return;
    QFile::remove(temporary_);
    temporary_.clear();
}

void PdfPanel::ClosePdfClick() {
    w.session.touch();
    hide();
    ui::pump();
    dropTemporary();
}

bool PdfPanel::showDocument(const QByteArray& bytes, const QString& file, bool measure) {
    QString path = file;
    if (path.isEmpty()) {
        QTemporaryFile tmp(QDir::temp().filePath(QStringLiteral("tmpXXXXXX.pdf")));
        tmp.setAutoRemove(false);
        if (!tmp.open()) {
            dialogs::message(QStringLiteral("The document cannot be shown: no temporary file could be made in \"%1\" (%2).")
                                 .arg(QDir::toNativeSeparators(QDir::tempPath()), tmp.errorString()));
            return false;
        }
        const bool whole = tmp.write(bytes) == bytes.size() && tmp.flush();
        path = tmp.fileName();
        dropTemporary();
        temporary_ = path;
        if (!whole) {
            dialogs::message(QStringLiteral("The document cannot be shown: the file \"%1\" could not be written in full: %2")
                                 .arg(QDir::toNativeSeparators(path), files::reason(tmp)));
            dropTemporary();
            return false;
        }
    } else {
        try {
            files::saveWhole(path, bytes);
        } catch (const files::FileError& e) {
            dialogs::message(QStringLiteral("The document cannot be shown: ") + e.message);
            return false;
        }
    }
    if (auto* wait = w.built<PleaseWaitPanel>()) wait->hide();
    ui::pump();
    if (measure && QFileInfo(path).size() <= 100) {
        if (path == temporary_) dropTemporary();
        return false;
    }
    const bool shown = showFile(path);
    if (!shown && path == temporary_) dropTemporary();
    return shown;
}

QString PdfPanel::refusal(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("it is not there");
    if (info.size() == 0) return QStringLiteral("it is empty");
    if (info.size() > kMaxBytes)
        return QStringLiteral("it holds %1 MB, more than the viewer takes (%2 MB)").arg((info.size() + (1 << 20) - 1) >> 20).arg(kMaxBytes >> 20);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("it cannot be read: ") + f.errorString();
    // A PDF file announces itself within its first kilobyte.
    if (!f.read(1024).contains("%PDF-")) return QStringLiteral("it is not a PDF document");
    return {};
}

bool PdfPanel::showFile(const QString& path) {
    QString why = refusal(path);
    if (why.isEmpty() && !AcroPDF1) why = QStringLiteral("the PDF viewer is not available on this workstation (%1)").arg(unavailable_);
    if (why.isEmpty()) {
        switch (pdfview::api()->load(AcroPDF1, path)) {
        case pdfview::Loaded::Shown: break;
        case pdfview::Loaded::Locked: why = QStringLiteral("it is locked with a password"); break;
        case pdfview::Loaded::Damaged: why = QStringLiteral("it is a damaged PDF document");
        }
    }
    if (!why.isEmpty()) {
        if (auto* wait = w.built<PleaseWaitPanel>()) wait->hide();
        dialogs::message(QStringLiteral("The document \"%1\" cannot be shown: %2.").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    if (path != temporary_) dropTemporary();
    src = path;
    // The viewer takes the panel's room, whatever the screen (the layout gave it).
    w.openPanel(this);
    return true;
}

PleaseWaitPanel::PleaseWaitPanel(MainWindow& win) : QFrame(win.client), w(win) {
    dialogFrame(this, "PleaseWait", 176, 120, 417, 257);
    WaitAccount = title(this, "WaitAccount", QStringLiteral("Updating Account :"), 24, 24, 29, true);
    WaitPlease = title(this, "WaitPlease", QStringLiteral("Please Wait !"), 24, 64, 29, true);
    struct Line { QLabel** l; const char* name; const char* text; };
    const Line lines[] = {
        {&UpdCheck, "UpdCheck", "Check for program updates ..."},
        {&UpdFree, "UpdFree", ""},
        {&UpdPrepare, "UpdPrepare", "Preparing for update ..."},
        {&UpdDownload, "UpdDownload", "Downloading files ..."},
        {&UpdDone, "UpdDone", "Done. Closing now ..."},
    };
    int y = 120;
    for (const Line& l : lines) {
        *l.l = ui::label(this, l.name, QString::fromLatin1(l.text), 24, y, 370, 18);
        (*l.l)->hide();
        y += 24;
    }
}

void PleaseWaitPanel::start() {
    w.openPanel(this);
    ui::pump();
}

void PleaseWaitPanel::stop() { hide(); }

ViewImagePanel::ViewImagePanel(MainWindow& win) : QFrame(win.client), w(win) {
    dialogFrame(this, "ViewImage", 151, 25, 417, 473);
    ViewImageTitle = title(this, "ViewImageTitle", QStringLiteral("View Image"), 16, 8, 16);
    ScrollBox1 = ui::make<QScrollArea>(this, "ScrollBox1");
    ScrollBox1->setGeometry(16, 32, 361, 401);
    Image2 = ui::make<QLabel>(ScrollBox1, "Image2");
    Image2->resize(722, 802);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(Image2);
    DelImage = ui::button(this, "DelImage", QStringLiteral("Delete"), 352, 448, 57, 17);
    DelImage->hide();
    PrintImage = ui::button(this, "PrintImage", QStringLiteral("Print"), 328, 448, 57, 17);
    CloseImage = ui::button(this, "CloseImage", QStringLiteral("Close"), 264, 448, 57, 17);
    Label671 = ui::label(this, "Label671", QString(), 16, 436, 120, 12);
    Label671->hide();
    Label687 = ui::label(this, "Label687", QString(), 140, 436, 40, 12);
    Label903 = ui::label(this, "Label903", QString(), 184, 436, 40, 12);
    Label903->hide();
    Label688 = ui::label(this, "Label688", QString(), 120, 10, 280, 14);
    ui::onClick(CloseImage, [this] { CloseImageClick(); });
    // Printing and deleting belong to the member records.
    MainWindow::markUnwired(PrintImage);
    MainWindow::markUnwired(DelImage);
}

void ViewImagePanel::CloseImageClick() {
    w.session.touch();
    hide();
}

bool ViewImagePanel::showPicture(const QByteArray& bytes, const QString& type, const QString& fileName) {
    const QString path = QDir(files::reportsFolder()).filePath(fileName);
    const QString t = type.toUpper();
    if (t == QLatin1String("PDF")) return w.pdfPan->showDocument(bytes, path);
    try {
        files::saveWhole(path, bytes);
    } catch (const files::FileError& e) {
        dialogs::message(QStringLiteral("The picture cannot be shown: ") + e.message);
        return false;
    }
    QPixmap pm;
    if (!pm.load(path)) return false;
    // Drawn proportionally within the picture's area.
    Image2->setPixmap(pm.scaled(722, 802, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Label671->setText(path);
    Label687->setText(type);
    w.openPanel(this);
    return true;
}

ReceiptProblemNotice::ReceiptProblemNotice(MainWindow& win) : QFrame(win.client), w(win) {
    dialogFrame(this, "Panel98", 480, 289, 273, 177);
    title(this, "ReceiptProblemTitle", QStringLiteral("Receipt Problem"), 16, 12, 16, true);
    ui::label(this, "ReceiptProblemLine1", QStringLiteral("You may not issue a receipt on this policy."), 16, 56, 240, 16);
    ui::label(this, "ReceiptProblemLine2", QStringLiteral("Please contact head office !!!"), 16, 80, 240, 16);
    Button212 = ui::button(this, "Button212", QStringLiteral("Close"), 99, 136, 75, 25);
    ui::onClick(Button212, [this] { Button212Click(); });
}

void ReceiptProblemNotice::Button212Click() {
    w.session.touch();
    hide();
}

AccessDeniedNotice::AccessDeniedNotice(QWidget* members) : QFrame(members) {
    dialogFrame(this, "AccessDenied", 40, 48, 641, 393);
    title(this, "AccessDeniedTitle", QStringLiteral("Access Denied"), 24, 24, 29, true);
    ui::label(this, "AccessDeniedLine1", QStringLiteral("You may not access this member's information !"), 24, 120, 590, 20);
    ui::label(this, "AccessDeniedLine2",
              QStringLiteral("Contact your head of department ,If you think you have received this message in error."), 24,
              150, 590, 20);
    CloseAccess = ui::button(this, "CloseAccess", QStringLiteral("Close"), 283, 330, 75, 25);
}

void createSharedPanels(MainWindow& w) {
    // Each built when first used.
    w.later<PdfPanel>([&w] { w.provide(new PdfPanel(w)); });
    w.later<PleaseWaitPanel>([&w] { w.provide(new PleaseWaitPanel(w)); });
    w.later<ViewImagePanel>([&w] { w.provide(new ViewImagePanel(w)); });
    w.later<ReceiptProblemNotice>([&w] { w.provide(new ReceiptProblemNotice(w)); });
    w.ALScrollingText1 = new ui::Ticker(w.client, "ALScrollingText1");
    w.ALScrollingText1->setGeometry(56, 496, 681, 25);
    w.ALScrollingText1->setEnabled(false);
    w.ALScrollingText1->hide();
    w.ALScrollingText1->onClick([&w] {
        if (w.tickerClick) w.tickerClick();
    });

    using layout::both;
    using layout::K;
    layout::Rows& r = w.layoutRows;
    for (const char* p : {"PdfPan", "ViewImage", "Welcome"}) r.fullPanels.push_back({QString::fromLatin1(p), false});
    for (const layout::Place& p : {both("AcroPDF1", {4, 4, 964, 600}), both("ClosePdf", {910, 620}),
                                   both("ScrollBox1", {4, 40, 900, 540}), both("CloseImage", {840, 620}),
                                   both("PrintImage", {910, 620}), both("DelImage", {920}),
                                   // the picture's name and type stand under the larger picture
                                   both("Label671", {16, 590}), both("Label687", {140, 590}), both("Label903", {184, 590})})
        r.places.push_back(p);
    r.large.push_back([&w](bool) { w.ALScrollingText1->raise(); });
    // Along the bottom of the working area, however high and wide the window:
    // the design's margins on either side.
    r.follow.push_back([&w](QSize client, layout::ScreenClass c) {
        using layout::ScreenClass;
        const int height = w.ALScrollingText1->height();
        w.ALScrollingText1->setGeometry(56, client.height() - (c == ScreenClass::Wide ? 40 : c == ScreenClass::Medium ? 36 : 21),
                                        std::max(681, client.width() - 2 * 56), height);
    });
}
