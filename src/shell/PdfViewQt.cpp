// The PDF viewer module over Qt PDF (see PdfView.h).
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>

#include "shell/PdfView.h"

namespace {

// The document is the view's sibling, made first: it outlives the view.
QWidget* create(QWidget* parent) {
    auto* doc = new QPdfDocument(parent);
    auto* view = new QPdfView(parent);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setDocument(doc);
    return view;
}

QPdfView* view(QWidget* created) { return static_cast<QPdfView*>(created); }

pdfview::Loaded load(QPdfView* view, const QString& path) {
    QPdfDocument* doc = view->document();
    doc->close();
    switch (doc->load(path)) {
    case QPdfDocument::Error::None: return pdfview::Loaded::Shown;
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme: return pdfview::Loaded::Locked;
    default: return pdfview::Loaded::Damaged;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const pdfview::Api* hvx_pdfview_backend() {
    static const pdfview::Api api = {&create, &view, &load};
    return &api;
}
