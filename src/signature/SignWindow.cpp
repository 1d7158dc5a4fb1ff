/*
 * Runs a signature from the connection to the pad until the caller's ok callback gets the result.
 * sign_now connects and shows the page, and returns while the signing is still open; pen events
 * then go through PenInput, which inks the on-screen copy and runs the button clicks. state_ is
 * "start" while an OK may still file and "end" after that, and pageUp_ tells whether pen data
 * belongs to a page of this window. The tablet is kept between signatures, and session_.writecon
 * says whether it can be reused.
 */
#include "signature/SignWindow.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Session.h"
#include "signature/Ink.h"
#include "signature/PenInput.h"
#include "signature/SignupPages.h"

namespace signature {

namespace {

constexpr int kDesignWidth = 784;
constexpr int kDesignHeight = 542;
constexpr int kSignerLeft = 620;
constexpr int kTextBottom = 404;   // below body line 12; the pad picture takes the rest

// The specific types are tried first because they carry their own message; others fall back to
// what().
QString errorText(const std::exception& e) {
    if (auto* d = dynamic_cast<const db::Error*>(&e)) return d->message();
    if (auto* p = dynamic_cast<const pad::Error*>(&e)) return p->message;
    return QString::fromStdString(e.what());
}

}  // namespace

struct SignWindow::Pen {
    PenInput input;
};

PadImage::PadImage(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Image1")); }

void PadImage::paintEvent(QPaintEvent*) {
    if (picture.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // An 800x480 picture in a 720x130 area is drawn 216x130, at the top left.
    const QSize s = picture.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint(0, 0), s), picture);
    p.setPen(Qt::gray);
    p.drawRect(QRect(QPoint(0, 0), s).adjusted(0, 0, -1, -1));
}

SignWindow::SignWindow(Session& session) : QWidget(nullptr, Qt::Window), session_(session), pen_(std::make_unique<Pen>()) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Sign"));
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(8);
    setFont(f);
    setAutoFillBackground(true);

    auto make = [this](const char* name, int x, int y, const QString& text = {}) {
        QLabel* l = ui::label(this, name, text, x, y);
        // Labels made here are the ones relayout measures and label() searches first.
        labels_.push_back(l);
        return l;
    };
    Label7 = make("Label7", 24, 16, QStringLiteral("HVX Policy Amendment"));
    Label8 = make("Label8", 32, 37);
    Label9 = make("Label9", 32, 58);
    Label10 = make("Label10", 32, 79);
    Label5 = make("Label5", 32, 100);
    Label6 = make("Label6", 32, 130, QStringLiteral("Please amend my policy as follows : "));
    for (int i = 1; i <= 12; ++i) {
        const QByteArray name = bodyLabel(i).toLatin1();
        make(name.constData(), 32, 151 + (i - 1) * 21);
    }
    Label1 = make("Label1", kSignerLeft, 16);
    Label2 = make("Label2", kSignerLeft, 37);
    Label3 = make("Label3", kSignerLeft, 58);
    Label4 = make("Label4", kSignerLeft, 79);
    Image1 = new PadImage(this);

    // The mandate panels lie beyond the design area; their visibility is what counts.
    auto panel = [this](const char* name, int top, const char* image) {
        QFrame* p = ui::panel(this, name, 788, top, 769, 526);
        QLabel* img = ui::label(p, image, QString(), 8, 8, 200, 100);
        return std::make_pair(p, img);
    };
    std::tie(Panel1, Image2) = panel("Panel1", 520, "Image2");
    std::tie(Panel2, Image3) = panel("Panel2", 517, "Image3");
    std::tie(Panel3, Image4) = panel("Panel3", 517, "Image4");
    for (QFrame* p : {Panel1, Panel2, Panel3}) p->hide();
    buildMandatePanels(Panel1, Panel2);

    resize(kDesignWidth, kDesignHeight);
    // Needs the labels and Image1 in place, as it moves and measures them.
    relayout();

    padWatch_ = new QTimer(this);
    padWatch_->setObjectName(QStringLiteral("PadWatch"));
    padWatch_->setInterval(1000);
    connect(padWatch_, &QTimer::timeout, this, [this] { watchPad(); });
}

// Defined here, where Pen is a complete type, as the unique_ptr must be able to delete it.
SignWindow::~SignWindow() = default;

QLabel* SignWindow::label(const QString& name) const {
    for (QLabel* l : labels_)
        if (l->objectName() == name) return l;
    // Gives null for an unknown name, which connectPad checks before setting a text.
    return findChild<QLabel*>(name);   // the values of the mandate panels
}

const std::vector<pad::PenData>& SignWindow::PenSamples() const { return pen_->input.samples(); }

// Labels grow with their text; the signer block keeps clear of the lines beside it.
void SignWindow::relayout() {
    int right = 0, widest = 0;
    for (QLabel* l : labels_) {
        l->adjustSize();
        if (l == Label7 || l == Label8 || l == Label9 || l == Label10) right = std::max(right, l->x() + l->width());
    }
    // A left line ending at 650 moves the signer block to 674; shorter ones leave it at 620.
    const int signerX = std::max(kSignerLeft, right + 24);
    int signerRight = 0;
    for (QLabel* l : {Label1, Label2, Label3, Label4}) {
        l->move(signerX, l->y());
        signerRight = std::max(signerRight, l->x() + l->width());
    }
    for (QLabel* l : labels_)
        if (l != Label1 && l != Label2 && l != Label3 && l != Label4) widest = std::max(widest, l->x() + l->width());
    const int minWidth = std::max({kDesignWidth, signerRight + 24, widest + 24});
    setMinimumSize(minWidth, kDesignHeight);
    // The window only widens here; shorter texts later do not narrow it.
    if (width() < minWidth) resize(minWidth, height());
    Image1->setGeometry(32, kTextBottom, width() - 64, height() - kTextBottom - 8);
}

void SignWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Image1->setGeometry(32, kTextBottom, width() - 64, height() - kTextBottom - 8);
}

// --- starting a signature ---

bool SignWindow::sign_now(Signing s) {
    session_.touch();
    if (!s.keepMandatePanels)
        for (QFrame* p : {Panel1, Panel2, Panel3}) p->hide();
    state_ = QStringLiteral("start");
    // The old flow is dropped before connecting, and the new one is stored only after connectPad
    // succeeds, so a failed start leaves no callback behind.
    active_ = Signing{};
    pageUp_ = false;
    const QList<pad::UsbDevice> devices = pad::driver().usbDevices();
    if (devices.isEmpty()) {
        dialogs::message(QStringLiteral("No STU devices attached"));
        return false;
    }
    try {
        connectPad(devices.first(), s);
    } catch (const pad::Error& e) {
        // A pad that failed is opened afresh on the next signature.
        dropPad();
        dialogs::message(e.message);
        return false;
    } catch (const std::exception& e) {
        // Other errors, such as one thrown while the page is built, do not drop the tablet.
        dialogs::message(errorText(e));
        return false;
    }
    active_ = std::move(s);
    // The pad picture at full size where the screen has room for it.
    const int wanted = kTextBottom + capability_.screenHeight + 8;
    const int room = sysinfo::screenSize().height() - 60;   // the title bar and the task bar
    if (height() < wanted && room > height()) resize(width(), std::min(wanted, room));
    show();
    raise();
    activateWindow();
    padWatch_->start();
    return true;
}

void SignWindow::connectPad(const pad::UsbDevice& device, const Signing& s) {
    Label7->setText(s.title);
    // A tablet that is still connected is reused. After a failure writecon is false, and a new
    // tablet replaces the old one, with the touch and samples of the old connection discarded.
    if (!session_.writecon || !tablet_) {
        tablet_ = pad::driver().createTablet();
        pen_->input.resetHeld();
        pen_->input.freePenSamples();
        tablet_->usbConnect(device, true);
    }
    capability_ = tablet_->getCapability();
    tablet_->getInformation();
    session_.writecon = true;
    tablet_->onPenData([this](const pad::PenData& p) { penDataReceived(p); });
    tablet_->onReportException([this](const QString& m) { PadReportException(m); });

    // Without a page the labels keep their texts and the pad shows just the buttons.
    const std::optional<Page> page = s.page ? s.page() : std::nullopt;
    if (page)
        for (const auto& [name, text] : page->window)
            if (QLabel* l = label(name)) l->setText(text);
    const bool colour = pad::isColour(device.idProduct);
    page_ = buildPadPage(device.idProduct, capability_, colour && tablet_->supportsWrite(), page ? page->pad : QList<PadText>{});
    // buildPadPage returns the buttons without clicks, so they are attached for each new page,
    // before the page goes up.
    page_.buttons[0].click = [this] { PadOkClick(); };
    page_.buttons[1].click = [this] { PadClearClick(); };
    page_.buttons[2].click = [this] { PadCancelClick(); };
    relayout();
    ShowPadPage();
    tablet_->setInkingMode(1);
}

void SignWindow::dropPad() {
    tablet_.reset();
    session_.writecon = false;
    pageUp_ = false;
}

void SignWindow::ShowPadPage() {
    if (!tablet_) return;
    // The write comes first: if it throws, the picture and the samples are still those of the
    // previous page.
    tablet_->writeImage(page_.encodingMode, page_.imageData);
    Image1->picture = page_.bitmap;
    Image1->update();
    FreePenSamples();
    pageUp_ = true;
}

void SignWindow::FreePenSamples() { pen_->input.freePenSamples(); }

// --- the pad's events ---

void SignWindow::penDataReceived(const pad::PenData& p) {
    // A pad with no page of ours on it (cancelled, closed) signs nothing.
    if (!pageUp_) return;
    pen_->input.feed(p, capability_, page_.buttons, [this](QPoint a, QPoint b) {
        // The ink goes into Image1's own picture. page_.bitmap stays without ink, which lets
        // ShowPadPage restore the page on Clear.
        drawInkStep(Image1->picture, a, b);
        Image1->update();
    });
}

void SignWindow::PadReportException(const QString& message) {
    // Read before the pad is touched; an error outside a running signature only hides the window,
    // without a message.
    const bool signing = isVisible() && state_ == QLatin1String("start");
    try {
        if (tablet_) tablet_->setClearScreen();
    } catch (const pad::Error&) {
        // The pad is opened afresh on the next signature.
    }
    if (!signing) {
        pageUp_ = false;
        hide();
        return;
    }
    padFailed(QStringLiteral("The signature pad reported an error (%1).").arg(message));
}

void SignWindow::watchPad() {
    // The timer stops itself once the window is hidden or the signature is finished; sign_now
    // starts it again.
    if (!isVisible() || state_ != QLatin1String("start")) {
        padWatch_->stop();
        return;
    }
    if (pad::driver().usbDevices().isEmpty()) padFailed(QStringLiteral("The signature pad was disconnected."));
}

bool SignWindow::watchingPad() const { return padWatch_->isActive(); }

void SignWindow::padFailed(const QString& what) {
    padWatch_->stop();
    state_ = QStringLiteral("end");   // an OK still on its way files nothing
    pageUp_ = false;
    FreePenSamples();
    // Opened afresh on the next signature; not dropped here, as this may run
    // inside the tablet's own error report.
    session_.writecon = false;
    // Hidden, not closed, because closeEvent would send another clear command to the failed pad.
    hide();
    dialogs::message(what + QStringLiteral(" Nothing was saved for this page: check the pad and press the sign button again."));
}

// --- the pad's buttons ---

void SignWindow::PadOkClick() {
    session_.touch();
    // An OK on a page without writing is ignored and the page stays up.
    if (PenSamples().empty()) return;
    // Must run before close(), whose closeEvent frees the samples that the picture is drawn from.
    runOk();
    close();
}

void SignWindow::runOk() {
    if (state_ != QLatin1String("start")) return;
    state_ = QStringLiteral("end");   // a second OK of the same signature handles nothing
    // The copy also keeps the callback alive if active_ is replaced while it runs.
    const Signing flow = active_;      // only the flow that started this signing files
    const Signed sig{renderSignature(PenSamples(), capability_), PenSamples(), capability_};
    try {
        if (flow.ok) flow.ok(sig);
    } catch (const std::exception& e) {
        // The state is already "end", so after an error the window still closes and the page has
        // to be signed anew.
        dialogs::error(QStringLiteral("Nothing was filed for this signature: ") + errorText(e));
    }
}

void SignWindow::PadClearClick() {
    session_.touch();
    // No samples means no ink, so the page need not be written again.
    if (PenSamples().empty()) return;
    try {
        ShowPadPage();
    } catch (const pad::Error& e) {
        dropPad();
        hide();
        dialogs::message(e.message);
    }
}

void SignWindow::clearPadScreen() {
    // Cleared first, so that pen data arriving from here on is ignored even if the pad command
    // fails.
    pageUp_ = false;
    try {
        if (tablet_) tablet_->setClearScreen();
    } catch (const pad::Error& e) {
        dropPad();
        dialogs::message(e.message);
    }
}

void SignWindow::PadCancelClick() {
    session_.touch();
    // The flow's callback is not called on Cancel. Samples already taken stay until the next
    // ShowPadPage, but cannot be filed while pageUp_ is false.
    clearPadScreen();
    hide();
}

void SignWindow::closeEvent(QCloseEvent* e) {
    // Clears the pad but keeps the tablet connected for the next signature, unless clearing fails.
    clearPadScreen();
    FreePenSamples();
    e->accept();
}

}  // namespace signature
