#pragma once
// The PDF viewer of the PDF panel: Qt PDF, in a module loaded when the panel
// is first built (see platform/module/Module.h).
#include <QtCore/QString>

class QPdfView;
class QWidget;

namespace pdfview {

enum class Loaded { Shown, Locked, Damaged };

struct Api {
    // A multi-page viewer with a document of its own.
    QWidget* (*create)(QWidget* parent);
    QPdfView* (*view)(QWidget* created);
    Loaded (*load)(QPdfView* view, const QString& path);
};

// The module's offer; nullptr (with the reason in why) when it cannot be loaded.
const Api* api(QString* why = nullptr);

}  // namespace pdfview

// The module's entry point.
extern "C" const pdfview::Api* hvx_pdfview_backend();
