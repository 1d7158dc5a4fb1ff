#pragma once
// Printing for real in tests: a private CUPS scheduler for this test program
// whose queues "Receipt" and "Report" write every job as a PDF file
// (cups-pdf), and a reader that gives a PDF's pages and lines back. Where no
// scheduler can run, tests skip with the reason.
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

namespace testing_hvx {

class CupsPdf {
public:
    // Started on first use (queues included), stopped when the program ends.
    static CupsPdf& get();
    bool ready() const { return why_.isEmpty(); }
    // Why no scheduler runs here (empty when one does).
    QString whyNot() const { return why_; }
    QString outputFolder() const { return out_; }
    // The next PDF file the queues write; empty when none comes within the time.
    QString waitForPdf(int timeoutMs = 90000);
    // The queue that wrote a PDF file waitForPdf gave (each queue writes into a folder of its own).
    static QString queueOf(const QString& pdf);
    // The titles of the jobs the queue was given so far, oldest first.
    static QStringList jobTitles(const QString& queue);
    // One more PDF-writing queue; the error text, empty when it stands.
    QString addQueue(const QString& name);

    ~CupsPdf();
    CupsPdf(const CupsPdf&) = delete;
    CupsPdf& operator=(const CupsPdf&) = delete;

private:
    CupsPdf();
    void start();
    QString why_, root_, out_, instance_, lpadmin_, socket_;
    QStringList confs_;   // the cups-pdf settings of each queue
    qint64 pid_ = 0;
    QStringList seen_;
};

// The pages and text lines of a PDF file as Qt PDF reads them; lines in the
// reader's order, each with its bounding box in points from the page's top left.
struct PdfLine {
    int page = 0;
    QString text;
    QRectF box;
};
struct PdfRead {
    bool loaded = false;
    int pages = 0;
    std::vector<PdfLine> lines;
    QStringList texts(int page = -1) const;   // one page's lines, or all
    const PdfLine* find(const QString& text) const;   // the first line holding text
};
PdfRead readPdf(const QString& path);

}  // namespace testing_hvx

// Skips the calling test when no scheduler can run here.
#define HVX_NEEDS_CUPS()                                                                  \
    do {                                                                                  \
        if (!::testing_hvx::CupsPdf::get().ready())                                       \
            GTEST_SKIP() << ::testing_hvx::CupsPdf::get().whyNot().toStdString();          \
    } while (0)
