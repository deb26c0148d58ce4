// The report header dialogs on a real desktop, in both languages: each opens
// framed over its owner, shows its captions whole, leaves a screenshot, and
// closes with its close box.
#include "DesktopFixture.h"

#include "ClassReport.h"
#include "CurrentReport.h"
#include "FormReportHeader.h"

#include <QPointer>

using namespace desktop;

namespace {

std::shared_ptr<ClassReport> reportOfAGather() {
    auto report = CurrentReport::renew();
    auto gather = std::make_shared<ClassFileOrvano>();
    gather->setTypeAsCmpStacking();
    gather->setSps(1000);
    gather->initialize(24, 1000);
    report->initialize(gather, gather, nullptr, {}, std::make_shared<NmoList>());
    report->setEsecutore(QStringLiteral("Geo Survey Ltd"));
    report->setCustomer(QStringLiteral("Town council"));
    report->setInitialNote(QStringLiteral("Survey along the quarry road.\r\nSunny morning."));
    return report;
}

// Every label and button shows its whole caption, in the window's own font
// (a caption shrunk to fit would be hard to read).
void expectCaptionsFit(QWidget *dialog) {
    for (auto *l : dialog->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty() && l->pixmap().isNull()) {
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                << l->text().toStdString();
            EXPECT_EQ(l->font().pointSizeF(), dialog->font().pointSizeF()) << l->text().toStdString();
        }
    for (auto *b : dialog->findChildren<QPushButton *>())
        if (b->isVisible())
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
}

} // namespace

TEST_F(DesktopTest, ReportHeaderDialogsInBothLanguages) {
    struct Case {
        ReportHeader::Kind kind;
        int16_t language;
        const char *name, *title;
    };
    const Case cases[] = {
        {ReportHeader::Kind::Plov, 0, "report-header-plov-en", "Report"},
        {ReportHeader::Kind::Plov, 1, "report-header-plov-it", "Rapporto"},
        {ReportHeader::Kind::Zul, 0, "report-header-zul-en", "ZUL Report"},
        {ReportHeader::Kind::Zul, 1, "report-header-zul-it", "Rapporto ZUL"},
    };
    settings(0);
    ModuleOrva::State s;
    FormMain *w = start(s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reportOfAGather();
        QPointer<FormReportHeader> dialog;
        bool checked = false;
        Script script({{[&] { return (dialog = framedModal<FormReportHeader>()) != nullptr; },
                        [&] {
                            waitForFrame(dialog);
                            expectOver(dialog, w);
                            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));
                            expectCaptionsFit(dialog);
                            EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
                            screenshot(dialog, QString::fromUtf8(c.name));
                            checked = true;
                            dialog->close(); // what the close box does: unchanged, no question
                        }}});
        showReportHeader(c.kind, c.language, home.path(), w);
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(checked);
        EXPECT_TRUE(dialogs.shown().empty());
    }
    CurrentReport::clear();
}
