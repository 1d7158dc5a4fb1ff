#include "core/PrinterSettings.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>

#include <QtWidgets/QLabel>

#include "shell/Shell.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/Printing.h"

PrinterSettingsPanel::PrinterSettingsPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "PanSett", 4, 4, 789, 509);
    Title = ui::label(this, "Title", QStringLiteral("Settings"), 16, 10);

    PrinterSetup = ui::make<QGroupBox>(this, "PrinterSetup", QStringLiteral("Printer Settings"));
    PrinterSetup->setGeometry(16, 40, 330, 180);
    struct Field { QLineEdit** e; const char* name; const char* caption; int y; };
    const Field fields[] = {
        {&RecSpace, "RecSpace", "Receipt Spacing", 30},
        {&Repspace, "Repspace", "Report Spacing", 60},
        {&Edit343, "Edit343", "Only this session :", 100},
    };
    for (const Field& f : fields) {
        ui::label(PrinterSetup, "", QString::fromLatin1(f.caption), 16, f.y + 3);
        *f.e = ui::edit(PrinterSetup, f.name, 140, f.y, 70);
    }
    Button607 = ui::button(PrinterSetup, "Button607", QStringLiteral("Update"), 225, 98);
    SavePrintSetup = ui::button(PrinterSetup, "SavePrintSetup", QStringLiteral("Save"), 16, 140);
    ClosePrintSetup = ui::button(PrinterSetup, "ClosePrintSetup", QStringLiteral("Close"), 110, 140);

    PrinterQueues = ui::make<QGroupBox>(this, "PrinterQueues", QStringLiteral("Printers"));
    PrinterQueues->setGeometry(16, 240, 740, 140);
    QueueReceipt = ui::label(PrinterQueues, "QueueReceipt", QString(), 16, 26, 710, 18);
    QueueReport = ui::label(PrinterQueues, "QueueReport", QString(), 16, 50, 710, 18);
    QueueCard = ui::label(PrinterQueues, "QueueCard", QString(), 16, 74, 710, 18);
    ReceiptQueue = ui::captionLeft(PrinterQueues, QStringLiteral("Receipt printer"), ui::combo(PrinterQueues, "ReceiptQueue", 110, 104, 200, 21, false));
    ReportQueue = ui::captionLeft(PrinterQueues, QStringLiteral("Report printer"), ui::combo(PrinterQueues, "ReportQueue", 420, 104, 200, 21, false));
    SaveQueues = ui::button(PrinterQueues, "SaveQueues", QStringLiteral("Use"), 640, 102, 80);
    ui::onClick(SaveQueues, [this] { SaveQueuesClick(); });
    CloseSett = ui::button(this, "CloseSett", QStringLiteral("Close"), 700, 470);
    ui::onClick(CloseSett, [this] { CloseSettClick(); });

    ui::onClick(Button607, [this] { Button607Click(); });
    ui::onClick(SavePrintSetup, [this] { SavePrintSetupClick(); });
    ui::onClick(ClosePrintSetup, [this] { ClosePrintSetupClick(); });
    // Every login turns receipt printing on; the check mark follows.
    w.targets.completed.push_back([this](bool) {
        if (Print1) Print1->setChecked(w.session.PrinterOn == QLatin1String("Y"));
    });
    hide();
}

void PrinterSettingsPanel::install(Shell& w) {
    // The queues this workstation's settings give the logical printers.
    w.onStart.push_back([&w] {
        for (const QString& logical : {printing::Receipt, printing::Report})
            print::setQueueFor(logical, w.session.config.value(logical + QStringLiteral("Printer")));
    });
    // The panel is built when first opened; the check item of the menu
    // follows the session until then.
    QAction* printOn = w.action(QStringLiteral("Print1"));
    w.later<PrinterSettingsPanel>([&w, printOn] {
        auto* p = new PrinterSettingsPanel(w);
        p->Print1 = printOn;
        w.provide(p);
    });
    w.wire(QStringLiteral("Printer1"), [&w] { w.get<PrinterSettingsPanel>()->Printer1Click(); });
    if (!printOn) return;
    printOn->setCheckable(true);
    printOn->setChecked(w.session.PrinterOn == QLatin1String("Y"));
    w.wire(printOn->objectName(), [&w] { w.get<PrinterSettingsPanel>()->Print1Click(); });
    w.targets.completed.push_back([&w, printOn](bool) {
        if (!w.built<PrinterSettingsPanel>()) printOn->setChecked(w.session.PrinterOn == QLatin1String("Y"));
    });
}

void PrinterSettingsPanel::attachMenu(QAction* printers, QAction* printReceiptsOn) {
    if (printers) w.wire(printers->objectName(), [this] { Printer1Click(); });
    Print1 = printReceiptsOn;
    if (Print1) {
        Print1->setCheckable(true);
        Print1->setChecked(w.session.PrinterOn == QLatin1String("Y"));
        w.wire(Print1->objectName(), [this] { Print1Click(); });
    }
}

std::optional<int> PrinterSettingsPanel::integer(QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    if (ok) return v;
    w.report(QStringLiteral("'%1' is not a valid integer value").arg(e->text()));
    return std::nullopt;
}

void PrinterSettingsPanel::Printer1Click() {
    Session& s = w.session;
    s.touch();
    w.openPanel(this);
    PrinterSetup->show();
    PrinterSetup->raise();
    RecSpace->setText(QString::number(s.PrintSpaceRec));
    Repspace->setText(QString::number(s.PrintSpaceRep));
    showQueues();
    ui::pump();
    Edit343->setText(QStringLiteral("110"));
}

void PrinterSettingsPanel::SaveQueuesClick() {
    Session& s = w.session;
    s.touch();
    QHash<QString, QString> values;
    for (auto [logical, box] : {std::pair{printing::Receipt, ReceiptQueue}, {printing::Report, ReportQueue}}) {
        // The queue of the printer's own name needs no setting.
        const QString queue = box->currentText().compare(logical, Qt::CaseInsensitive) == 0 ? QString() : box->currentText();
        values.insert(logical + QStringLiteral("Printer"), queue);
    }
    if (const QString why = Config::write(s.curdir, values); !why.isEmpty()) {
        w.report(QStringLiteral("The printers could not be kept: ") + why);
        return;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        s.config.set(it.key(), it.value());
        print::setQueueFor(it.key().chopped(7), it.value());
    }
    printing::reset(s);
    showQueues();
}

void PrinterSettingsPanel::showQueues() {
    const QStringList all = print::systemPrinters();
    for (auto [logical, box] : {std::pair{printing::Receipt, ReceiptQueue}, {printing::Report, ReportQueue}}) {
        box->clear();
        box->addItems(all);
        box->setCurrentIndex(int(all.indexOf(print::findPrinter(logical))));
    }
    auto line = [this](QLabel* l, const QString& logical, const QString& queue, const QString& missing) {
        l->setText(queue.isEmpty() ? logical + QStringLiteral(" : missing - ") + missing
                                   : logical + QStringLiteral(" : printer queue \"") + queue + QLatin1Char('"'));
        if (queue.isEmpty()) ui::setRed(l);
        else l->setPalette(palette());
    };
    line(QueueReceipt, printing::Receipt, print::findPrinter(printing::Receipt),
         QStringLiteral("no printer queue is named \"Receipt\": slips and the cash drawer cannot print."));
    line(QueueReport, printing::Report, print::findPrinter(printing::Report),
         QStringLiteral("no printer queue is named \"Report\": reports and documents cannot print."));
    line(QueueCard, QStringLiteral("Card"), print::cardPrinter(),
         QStringLiteral("no printer queue has \"Card\" in its name: membership cards cannot print."));
}

void PrinterSettingsPanel::CloseSettClick() { ClosePrintSetupClick(); }

void PrinterSettingsPanel::ClosePrintSetupClick() {
    w.session.touch();
    PrinterSetup->hide();
    w.closePanel(this);
    ui::pump();
}

void PrinterSettingsPanel::SavePrintSetupClick() {
    Session& s = w.session;
    s.touch();
    const auto rec = integer(RecSpace);
    if (!rec) return;
    if (!validPitch(*rec)) return;
    const auto rep = integer(Repspace);
    if (!rep) return;
    if (!validPitch(*rep)) return;
    s.PrintSpaceRec = *rec;
    s.PrintSpaceRep = *rep;
    try {
        const QStringList old = files::readLines(s.curdir, QStringLiteral("DataSet.Ini"));
        ui::pump();
        files::writeLines(s.curdir, QStringLiteral("DataSet.Ini"),
                          {old.value(0), old.value(1), RecSpace->text(), Repspace->text()});
    } catch (const files::FileError& e) {
        w.report(e.message);
    }
}

void PrinterSettingsPanel::Button607Click() {
    Session& s = w.session;
    s.touch();
    const auto v = integer(Edit343);
    if (!v) return;
    s.PrintSpaceRec = *v;
    s.PrintSpaceRep = *v;
    PrinterSetup->hide();
}

void PrinterSettingsPanel::Print1Click() {
    Session& s = w.session;
    s.touch();
    s.PrinterOn = s.PrinterOn == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y");
    if (Print1) Print1->setChecked(s.PrinterOn == QLatin1String("Y"));
    ui::pump();
}
