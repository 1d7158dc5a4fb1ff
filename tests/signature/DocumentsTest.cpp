#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <sys/stat.h>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

#include "signature/Documents.h"
#include "signature/Filing.h"
#include "signature/Pages.h"
#include "support/Fixture.h"

using namespace signature;
using namespace testing_hvx;

namespace {

Declaration arrearsDeclaration(const QString& kind) {
    return {QStringLiteral("00012345"), QStringLiteral("TJ"), QStringLiteral("Mokoena"), QStringLiteral("8001015009087"),
            QStringLiteral("0831112222"), kind, QStringLiteral("200"), QStringLiteral("Sipho Nkosi")};
}

QImage inked() {
    QImage img(800, 384, QImage::Format_RGB888);
    img.fill(Qt::white);
    for (int x = 100; x < 700; ++x) img.setPixelColor(x, 200 + (x % 40), QColor(0, 0, 255));
    return img;
}

// A document read back: its text and where a line stands (top-left origin, points).
struct ReadBack {
    explicit ReadBack(const QByteArray& bytes) : buffer(&data) {
        data = bytes;
        buffer.open(QIODevice::ReadOnly);
        reader.load(&buffer);
        if (reader.pageCount() > 0) text = reader.getAllText(0).text();
    }
    QRectF where(const QString& s) {
        const int i = text.indexOf(s);
        if (i < 0) return {};
        return reader.getSelectionAtIndex(0, i, int(s.size())).boundingRectangle();
    }
    QByteArray data;
    QBuffer buffer;
    QPdfDocument reader;
    QString text;
};

TEST(SignedDocument, DeclarationOfEachKind) {
    const QDateTime now(QDate(2016, 3, 9), QTime(10, 7, 9));
    const OnePage one = declarationContent(arrearsDeclaration(QStringLiteral("1")), QStringLiteral("Borelo"), now, inked());
    EXPECT_EQ(one.title, QStringLiteral("HVX Group Client Declaration"));
    EXPECT_EQ(one.titleX, 80);
    ASSERT_EQ(one.body.size(), 4 + 3 + 5);
    EXPECT_EQ(one.body[4],
              QStringLiteral("2. In the event that premiums can only be paid between the 8th and last day of the month, notification"));
    EXPECT_EQ(one.body[7],
              QStringLiteral("3. The premium payer hereby declares that there is no outstanding claims in regards with un-reported "));

    const OnePage two = declarationContent(arrearsDeclaration(QStringLiteral("2")), QStringLiteral("Borelo"), now, inked());
    ASSERT_EQ(two.body.size(), 4 + 3 + 3 + 5);
    EXPECT_EQ(two.body[4], QStringLiteral("2. The policy is currently in arrears and requies a double (2X) premium to be paid in order"));
    EXPECT_EQ(two.body[7],
              QStringLiteral("3. In the event that premiums can only be paid between the 8th and last day of the month, notification"));
    EXPECT_EQ(two.body[10], QStringLiteral("4. The premium payer hereby declares that there is no outstanding claims in regards with un-reported "));

    ReadBack pdf(onePageDocument(two));
    ASSERT_EQ(pdf.reader.pageCount(), 1);
    EXPECT_NEAR(pdf.reader.pagePointSize(0).width(), 595, 1);
    EXPECT_NEAR(pdf.reader.pagePointSize(0).height(), 842, 1);
    for (const QString& s : {QStringLiteral("HVX Group Client Declaration"), QStringLiteral("policy number 00012345 that"),
                             QStringLiteral("4. The premium payer hereby declares"),
                             QStringLiteral("Signed at Borelo on this 9 day of March"), QStringLiteral("Signed by : Sipho Nkosi"),
                             QStringLiteral("2016-3-9 10:7:9")})
        EXPECT_TRUE(pdf.text.contains(s)) << s.toStdString();
    // Baselines in points from the foot of the page: the title at 800, body line 1 at 770, the block at 46.
    const QRectF title = pdf.where(QStringLiteral("HVX Group Client Declaration"));
    EXPECT_NEAR(title.left(), 80, 2);
    EXPECT_NEAR(842 - title.bottom(), 800, 4);
    const QRectF first = pdf.where(QStringLiteral("1. Notification"));
    EXPECT_NEAR(first.left(), 40, 2);
    EXPECT_NEAR(842 - first.bottom(), 770, 4);
    const QRectF signedAt = pdf.where(QStringLiteral("Signed at Borelo"));
    EXPECT_NEAR(signedAt.left(), 320, 2);
    EXPECT_NEAR(842 - signedAt.bottom(), 46, 4);
    EXPECT_TRUE(pdf.data.contains("/Image"));   // the signature picture

    // Another kind: the opening paragraph and the picture, no block.
    ReadBack other(onePageDocument(declarationContent(arrearsDeclaration(QStringLiteral("7")), QStringLiteral("Borelo"), now, inked())));
    EXPECT_TRUE(other.text.contains(QStringLiteral("1. Notification")));
    EXPECT_FALSE(other.text.contains(QStringLiteral("Signed by")));
    EXPECT_FALSE(other.text.contains(QStringLiteral("2. ")));
}

TEST(SignedDocument, NamesAndStamps) {
    const QDateTime t(QDate(2016, 1, 8), QTime(9, 5, 3));
    EXPECT_EQ(stamp(t), QStringLiteral("2016-1-8 9:5:3"));
    EXPECT_EQ(monthName(QDate(2016, 12, 1)), QStringLiteral("December"));
    EXPECT_EQ(declarationFileName(QStringLiteral("00012345"), QDateTime(QDate(2016, 1, 8), QTime(10, 7, 9))),
              QStringLiteral("client-dec-00012345-7-9.pdf"));
    EXPECT_EQ(declarationDescription(QDate(2016, 3, 9)), QStringLiteral("Client Declaration 2016-3-9"));
    EXPECT_EQ(blockLines({QStringLiteral("Castry"), QStringLiteral("March 2016"), QStringLiteral("A B")}, t),
              (QStringList{QStringLiteral("Signed at Castry on this 8 day of March 2016"), QStringLiteral("Signed by : A B"),
                           QStringLiteral("2016-1-8 9:5:3")}));
}

class FilingTest : public AppTest {};

TEST_F(FilingTest, DocumentIsFiledWithItsBytesAndCopied) {
    const QByteArray bytes = onePageDocument(
        declarationContent(arrearsDeclaration(QStringLiteral("1")), QStringLiteral("Borelo"), QDateTime::currentDateTime(), inked()));
    const qlonglong id = fileDocument(db(), QStringLiteral("`imagelibrary45`"),
                                      {QStringLiteral("00012345"), QStringLiteral("Client Declaration 2016-3-9"),
                                       QStringLiteral("pdf"), QStringLiteral("John Smith"), bytes});
    ASSERT_GT(id, 0);
    const auto rows = db().query(QStringLiteral("select * from imagelibrary45 where tranid = ?"), {id});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.first().str(u"LidNo"), QStringLiteral("00012345"));
    EXPECT_EQ(rows.first().str(u"Description"), QStringLiteral("Client Declaration 2016-3-9"));
    EXPECT_EQ(rows.first().str(u"ImageType"), QStringLiteral("pdf"));
    EXPECT_EQ(rows.first().str(u"user"), QStringLiteral("John Smith"));
    EXPECT_TRUE(rows.first().dateTime(u"Datemod").isValid());
    EXPECT_EQ(rows.first().bytes(u"ImageBlob"), bytes);

    QTemporaryDir dir;
    const QString path = writeCopy(dir.filePath(QStringLiteral("reports")), QStringLiteral("../client-dec-1-2-3.pdf"), bytes);
    EXPECT_EQ(path, dir.filePath(QStringLiteral("reports/client-dec-1-2-3.pdf")));   // kept inside the folder
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // A signed form holds ID numbers and accounts: the owner's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THROW(writeCopy(QStringLiteral("/proc/no-such-folder"), QStringLiteral("x.pdf"), bytes), std::runtime_error);
}

TEST_F(FilingTest, LostConnectionSaysWhetherTheDocumentArrived) {
    auto branch = newConnection();
    const qlonglong id = branch->query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
    db().exec(QStringLiteral("kill connection ") + QString::number(id));
    try {
        fileDocument(*branch, QStringLiteral("`imagelibrary45`"),
                     {QStringLiteral("00012345"), QStringLiteral("Client Declaration 2016-3-9"), QStringLiteral("pdf"),
                      QStringLiteral("John Smith"), QByteArray("%PDF-1.4 lost")});
        ADD_FAILURE() << "a document on a lost connection was taken as filed";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The connection to the database was lost before the document was stored: "))) << e.message().toStdString();
    }
    EXPECT_TRUE(db().query(QStringLiteral("select tranid from imagelibrary45 where LidNo = ?"), {QStringLiteral("00012345")}).empty());
    // The connection is usable again.
    EXPECT_GT(fileDocument(*branch, QStringLiteral("`imagelibrary45`"),
                           {QStringLiteral("00012345"), QStringLiteral("x"), QStringLiteral("pdf"), QStringLiteral("J"), QByteArray("b")}),
              0);
}

}  // namespace
