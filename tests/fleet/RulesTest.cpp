// The fleet's plain rules: check dates, odometer corrections, service figures,
// the service list's order and the image table of a registration.
#include <gtest/gtest.h>

#include "fleet/Rules.h"
#include "support/Fixture.h"

namespace r = fleet::rules;

// The day is clipped to the length of the next month first and moved off a weekend second. 30
// January 2015 becomes 28 February, a Saturday, and so 2 March. Only the target day counts: 4 July
// 2015 is itself a Saturday, yet gives 4 August, a Tuesday, unmoved.
TEST(FleetRules, NextCheckIsAMonthOnPastTheWeekend) {
    struct Case { QDate done, next; };
    const Case cases[] = {
        {{2015, 1, 30}, {2015, 3, 2}},    // 28 February is a Saturday
        {{2015, 3, 28}, {2015, 4, 28}},
        {{2015, 1, 31}, {2015, 3, 2}},    // no 31 February: the month's last day, then past the weekend
        {{2016, 1, 31}, {2016, 2, 29}},   // leap year, a Monday
        {{2015, 12, 31}, {2016, 2, 1}},   // over the year's end: 31 January is a Sunday
        {{2015, 7, 4}, {2015, 8, 4}},
        {{2015, 9, 5}, {2015, 10, 5}},    // 5 October is a Monday
        {{2015, 10, 3}, {2015, 11, 3}},
        {{2015, 6, 6}, {2015, 7, 6}},     // 6 July is a Monday
        {{2015, 6, 4}, {2015, 7, 6}},     // 4 July a Saturday
    };
    for (const Case& c : cases) EXPECT_EQ(r::nextCheck(c.done), c.next) << c.done.toString(Qt::ISODate).toStdString();
}

// With a loaded figure the new one must be higher, by less than 500000: from 12000, 511999 passes
// and 512000 does not. An empty loaded figure has limits of its own and is not read as 0, since 5
// is refused there and exactly 500000 is taken. Spaces, a minus sign or a loaded text that is no
// number refuse the correction.
TEST(FleetRules, OdometerCorrection) {
    struct Case { const char* loaded; const char* typed; bool taken; };
    const Case cases[] = {
        {"12000", "12500", true}, {"12000", "11000", false}, {"12000", "12000", false}, {"12000", "600000", false},
        {"12000", "511999", true}, {"12000", "512000", false}, {"12000", "", false}, {"12000", "12 500", false},
        {"12000", "-13000", false}, {"", "10", true}, {"", "5", false}, {"", "500000", true}, {"", "500001", false},
        {"lots", "13000", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r::odometerCorrection(QString::fromLatin1(c.loaded), QString::fromLatin1(c.typed)), c.taken) << c.loaded << " -> " << c.typed;
}

TEST(FleetRules, ServiceFigures) {
    // The expected figures are plain sums of these texts: 15000 + 60000 = 75000, 58000 + 20 =
    // 58020 and 58000 + 30000 = 88000. Six months after 15 January is 15 July.
    r::ServiceInput in{QStringLiteral("15000"), QStringLiteral("60000"), QStringLiteral("58000"), QStringLiteral("58000"),
                       QStringLiteral("20"),    QStringLiteral("30000"), QStringLiteral("6"),     QDate(2015, 1, 15)};
    auto f = r::serviceFigures(in);
    EXPECT_EQ(f.refusal, QString());
    EXPECT_EQ(f.nextService, 75000);
    EXPECT_EQ(f.liningDue, QStringLiteral("58020"));
    EXPECT_EQ(f.padsDue, QStringLiteral("88000"));
    EXPECT_EQ(f.nextDate, QDate(2015, 7, 15));
    // With no usable number of months the date is 1 January 1970, a valid QDate, so callers cannot
    // detect this case with isNull.
    for (const char* none : {"", "0", "Edit532"}) {
        in.months = QString::fromLatin1(none);
        EXPECT_EQ(r::serviceFigures(in).nextDate, QDate(1970, 1, 1)) << none;
    }
    // The changes to the input add up from here on: months still holds the loop's last text when
    // the interval is emptied, and the interval is still empty when the odometer goes.
    in.interval.clear();
    EXPECT_EQ(r::serviceFigures(in).nextService, 0);
    in.odometer.clear();
    EXPECT_EQ(r::serviceFigures(in).liningDue, QStringLiteral("0"));
    // Any number that is not whole refuses the completion before anything is written.
    for (QString r::ServiceInput::*field : {&r::ServiceInput::serviceOdometer, &r::ServiceInput::lining, &r::ServiceInput::pads,
                                           &r::ServiceInput::months, &r::ServiceInput::nextService}) {
        // A fresh copy for each field keeps an earlier "12a" from carrying over. The interval was
        // emptied above, so it is filled again in the copy.
        r::ServiceInput bad = in;
        bad.interval = QStringLiteral("15000");
        bad.*field = QStringLiteral("12a");
        EXPECT_FALSE(r::serviceFigures(bad).refusal.isEmpty());
    }
}

TEST(FleetRules, ServiceListIsFullySorted) {
    std::vector<r::ServiceDue> rows;
    // 7919 leaves 14 when divided by 31, so the values jump about in a fixed order: -15, -1, 13,
    // -4 and so on. All 30 differ and lie between -15 and 15, which mixes negative, zero and
    // positive figures without a random seed.
    for (int i = 0; i < 30; ++i) rows.push_back({QStringLiteral("V%1").arg(i), 0, qlonglong((i * 7919) % 31) - 15});
    r::sortServiceList(rows);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].toNext, rows[i].toNext);
}

// The digits of the registration, joined together, number the table, and without digits it is
// plain vehimage. A few lower-case names have fixed tables that win over their digits, as "jt47
// zn" gives 10002 and not 47. Different registrations can share a table, as the first two cases
// do, so rows must also be picked by registration.
TEST(FleetRules, ImageTableOfARegistration) {
    struct Case { const char* reg; const char* table; };
    const Case cases[] = {
        {"ABC 123 GP", "vehimage123"}, {"1a2b3c", "vehimage123"}, {"hvx zn", "vehimage10001"}, {"HVX ZN", "vehimage"},
        {"jt47 zn", "vehimage10002"},  {"velto1 zn", "vehimage10004"}, {"rox zn", "vehimage10000"}, {"All", "vehimage"},
        {"x`; drop table vehicle; 9", "vehimage9"},
    };
    for (const Case& c : cases) EXPECT_EQ(r::imageTable(QString::fromLatin1(c.reg)), QString::fromLatin1(c.table)) << c.reg;
}

// The case of the extension is kept, and a dot in a folder name does not count: "/tmp/v1.0/README"
// has none.
TEST(FleetRules, ExtensionFollowsTheLastDot) {
    EXPECT_EQ(r::extension(QStringLiteral("/tmp/scan.PDF")), QStringLiteral("PDF"));
    EXPECT_EQ(r::extension(QStringLiteral("/tmp/photo.jpeg")), QStringLiteral("jpeg"));
    EXPECT_EQ(r::extension(QStringLiteral("/tmp/report.2015.docx")), QStringLiteral("docx"));
    EXPECT_EQ(r::extension(QStringLiteral("/tmp/v1.0/README")), QString());
}

// Five figures come out, the last one given filling the remaining places. No figures give an empty
// text, not five blanks.
TEST(FleetRules, LastTreads) {
    EXPECT_EQ(r::lastTreads({QStringLiteral("6"), QStringLiteral("4")}), QStringLiteral("6 4 4 4 4"));
    EXPECT_EQ(r::lastTreads({}), QString());
}

// Stored types may be cut to their last three letters, so "peg" and "ocx" come back as jpeg and
// docx, and capitals are lowered. Types that are neither known documents nor pictures, the empty
// one included, may only be saved.
TEST(FleetRules, StoredDocumentsOpenOnlyAsDocumentsOrPictures) {
    using O = r::Opening;
    const struct { const char* stored; O how; const char* ext; } cases[] = {
        {"PDF", O::Pdf, "pdf"},          {"JPG", O::Picture, "jpg"},      {"peg", O::Picture, "jpeg"},   {"png", O::Picture, "png"},
        {"ocx", O::Desktop, "docx"},     {"xlsx", O::Desktop, "xlsx"},    {"doc", O::Desktop, "doc"},    {"tif", O::Desktop, "tif"},
        {"bat", O::SaveOnly, "bat"},     {"desktop", O::SaveOnly, "desktop"}, {"exe", O::SaveOnly, "exe"}, {"sh", O::SaveOnly, "sh"},
        {"", O::SaveOnly, ""},
    };
    for (const auto& c : cases) {
        const r::OpenAs as = r::openAs(QString::fromLatin1(c.stored));
        EXPECT_EQ(as.how, c.how) << c.stored;
        EXPECT_EQ(as.extension, QString::fromLatin1(c.ext)) << c.stored;
    }
}
