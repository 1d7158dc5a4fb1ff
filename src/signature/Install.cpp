// The signature pad and signed documents: the signature window, a second
// top-level window hidden until a signature is taken, the pad this
// workstation uses, and the signings other subsystems start.
#include "members/Api.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/Db.h"
#include "platform/pad/ScreenPad.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"
#include "signature/AmendSigning.h"
#include "signature/Api.h"
#include "signature/PadConfig.h"
#include "signature/SignWindow.h"

namespace signature {

namespace {

class Service : public SignatureApi {
public:
    explicit Service(Shell& w) : w_(w) {}
    ~Service() override { delete built; }

    bool sign_now(Signing s) override { return window()->sign_now(std::move(s)); }

    bool signDeclaration(const QString& payer, const QString& kind, const QString& amount,
                         std::function<void()> handedOver) override {
        Declaration d;
        d.payer = payer;
        d.kind = kind;
        d.amount = amount;
        try {
            if (!readMember(d)) return false;
        } catch (const std::exception& e) {
            w_.reportError(e);
            return false;
        }
        Shell& w = w_;
        return window()->sign_now(declarationSigning(d, filing(), [&w, handedOver = std::move(handedOver)] {
            if (auto* wait = w.get<PleaseWaitPanel>()) wait->stop();
            if (handedOver) handedOver();
        }));
    }

    FilingContext filing() override {
        Shell& w = w_;
        FilingContext c;
        c.db = [&w]() -> db::Connection& { return w.db(); };
        c.user = w.session.UserName;
        c.branch = w.session.UserBranch;
        c.reportsFolder = files::reportsFolder();
        c.imageTable = [](db::Connection& db, const QString& lidno) { return members::imageTable(db, lidno); };
        c.now = [] { return sysinfo::now(); };
        return c;
    }

    // Built when first needed.
    SignWindow* window() { return w_.get<SignWindow>(); }
    SignWindow* built = nullptr;

private:
    Shell& w_;

    // The member open on the member panel, as its policy row holds it.
    bool readMember(Declaration& d) {
        MembersApi* m = w_.get<MembersApi>();
        const QString tranid = m ? m->currentPolicy() : QString();
        if (!m || tranid.isEmpty() || m->currentMember().isEmpty()) {
            dialogs::message(QStringLiteral("Open the member whose policy is in arrears first."));
            return false;
        }
        d.memberNo = m->currentMember();
        const auto rows = w_.db().query(QStringLiteral("select ini, sur, idno, opmaak from lededata where tranid = ?"), {tranid});
        if (!rows.empty()) {
            d.initials = rows.first().str(u"ini");
            d.surname = rows.first().str(u"sur");
            d.idNo = rows.first().str(u"idno");
            d.cell = rows.first().str(u"opmaak");
        }
        return true;
    }
};

}  // namespace

void install(Shell& w) {
    auto* service = new Service(w);
    w.provide<SignatureApi>(service);
    // The signature window is built when a signature is first taken.
    w.later<SignWindow>([&w, service] {
        service->built = new SignWindow(w.session);
        w.provide(service->built);
    });
    // The post's hand-over signing goes with the member panel that holds the post.
    w.laterWith<PostApi>([&w] { installPostSigning(w); });
    // The on-screen pad, when this workstation's hvx.conf asks for it.
    w.onStart.push_back([&w] {
        if (auto s = screenPadSettings(w.session.config)) {
            static pad::ScreenPad screen(*s);
            screen = pad::ScreenPad(*s);
            pad::install(&screen);
        }
    });
    // A top-level window of its own: it goes when the main window goes.
    QObject::connect(w.client, &QObject::destroyed, [service] {
        if (service->built) service->built->hide();
        delete service;
    });
}

}  // namespace signature
