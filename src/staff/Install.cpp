// Staff administration, keys and complaints: the key register, procedures
// and instructions with their read-and-sign logs, training manuals and
// flags, the CV register, contracts, contacts and complaints.
#include "platform/db/Db.h"
#include "shell/Shell.h"
#include "staff/Api.h"
#include "staff/Common.h"
#include "staff/ComplaintPanel.h"
#include "staff/ContactPanel.h"
#include "staff/ContractPanel.h"
#include "staff/CvPanel.h"
#include "staff/DocPanel.h"
#include "staff/KeysPanel.h"
#include "staff/TrainPanel.h"
#include "staff/TrainingPanel.h"

namespace staff {

// Gives the names of the active users whose traini text begins with "1" or "01", sorted by name.
// The patterns are anchored at the start, so "1", "10" and "01,1" match while "001" and "0,1" do
// not. kActive is a condition spliced into the SQL as text, not a bound value.
QStringList trainedDrivers(db::Connection& c) {
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("select Name from users where %1 and (traini like '1%' or traini like '01%') order by Name")
                                        .arg(QLatin1String(kActive))))
        out << r.str(u"Name");
    return out;
}

// Each panel is set up in the same steps: later() takes a factory, wire() ties a handler name to a
// click method, and layoutRows records how the panel is laid out. Nothing is constructed by the
// lambdas until they are called, and they hold w by reference, so the shell has to outlive them.
// The names are plain strings, so the compiler does not notice a misspelt one.
void install(Shell& w) {
    w.later<KeysPanel>([&w] { w.provide(new KeysPanel(w)); });
    w.wire(QStringLiteral("Keys1"), [&w] { w.get<KeysPanel>()->Keys1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("Keys"), true});

    w.later<OpPanel>([&w] { w.provide(new OpPanel(w)); });
    w.wire(QStringLiteral("ReadOP1"), [&w] { w.get<OpPanel>()->ReadOP1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("opPanel"), false});
    w.later<InstructPanel>([&w] { w.provide(new InstructPanel(w)); });
    w.wire(QStringLiteral("ReadInstruction1"), [&w] { w.get<InstructPanel>()->ReadInstruction1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("Instruct"), false});

    w.later<TrainPanel>([&w] { w.provide(new TrainPanel(w)); });
    w.wire(QStringLiteral("raningManual1"), [&w] { w.get<TrainPanel>()->raningManual1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("traman"), true});
    w.later<TrainingPanel>([&w] { w.provide(new TrainingPanel(w)); });
    w.wire(QStringLiteral("raining1"), [&w] { w.get<TrainingPanel>()->raining1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("Training"), true});

    w.later<ContactPanel>([&w] { w.provide(new ContactPanel(w)); });
    w.wire(QStringLiteral("MyContacts1"), [&w] { w.get<ContactPanel>()->MyContacts1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("contact"), true});

    // The CV register and the employment contracts.
    w.later<CvPanel>([&w] { w.provide(new CvPanel(w)); });
    w.wire(QStringLiteral("CVRegister1"), [&w] { w.get<CvPanel>()->CVRegister1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("cvreg"), true});
    w.later<ContractPanel>([&w] { w.provide(new ContractPanel(w)); });
    w.wire(QStringLiteral("ReadMyContract1"), [&w] { w.get<ContractPanel>()->ReadMyContract1Click(); });
    w.layoutRows.fullPanels.push_back({QStringLiteral("contracts"), true});
    // One factory provides both complaint panels and names both types, so the pair is made
    // together and neither has a factory of its own.
    w.later<ComplaintPanel, ComplaintNewPanel>([&w] {
        w.provide(new ComplaintPanel(w));
        w.provide(new ComplaintNewPanel(w));
    });
    w.wire(QStringLiteral("Complaints1"), [&w] { w.get<ComplaintPanel>()->Complaints1Click(); });
    // Both complaint panels get the same layout entry and are also listed for the larger font; a
    // name added to this loop gets both.
    for (const char* p : {"complainnew", "complaint"}) {
        w.layoutRows.fullPanels.push_back({QString::fromLatin1(p), false});
        w.layoutRows.largerFont << QString::fromLatin1(p);
    }
}

}  // namespace staff
