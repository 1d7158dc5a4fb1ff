#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QTabWidget>

#include "MembersFixture.h"
#include "members/ImagesPanel.h"
#include "members/PrintPanels.h"
#include "members/VoicePanel.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;

namespace {
class ShotsTmp : public MembersTest {};

TEST_F(ShotsTmp, Shots) {
    for (QSize sz : {QSize(1024, 600), QSize(1366, 768), QSize(1920, 1080)}) {
        sysinfo::setScreenSize(sz);
        loginAs();
        win->resize(sz);
        win->show();
        Member x;
        x.lidno = QStringLiteral("00001278");
        givenMember(x);
        open(x.lidno);
        const QString base = QStringLiteral("/tmp/i17shots/%1x%2_").arg(sz.width()).arg(sz.height());
        QDir().mkpath(QStringLiteral("/tmp/i17shots"));
        auto shot = [&](const QString& name) { win->grab().save(base + name + QStringLiteral(".png")); };
        m->Pages->setCurrentWidget(m->Images);
        win->get<ImagesPanel>()->Upload->click();
        shot(QStringLiteral("images_upload"));
        win->get<ImagesPanel>()->hide();
        win->get<ImagesPanel>()->Panel71->show();
        win->get<ImagesPanel>()->Panel71->raise();
        shot(QStringLiteral("images_delete"));
        win->get<ImagesPanel>()->Panel71->hide();
        m->Pages->setCurrentWidget(m->TabSheet12);
        win->get<VoicePanel>()->Button163->click();
        shot(QStringLiteral("voice_upload"));
        win->get<VoicePanel>()->hide();
        win->action(QStringLiteral("RecordAudio1"))->trigger();
        shot(QStringLiteral("recorder"));
        m->Panel92->hide();
        m->Pages->setCurrentWidget(m->TabSheet7);
        shot(QStringLiteral("letters"));
        win->action(QStringLiteral("Printmultiple1"))->trigger();
        shot(QStringLiteral("range"));
        win.reset();
        clearTables();
    }
}
}  // namespace
