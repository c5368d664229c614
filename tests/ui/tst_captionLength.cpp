// The properties dialog and the in-place editor take at most 10,000 characters of caption, as a
// read caption keeps: a longer paste is cut there, and the caption given is that long.
#include "FrameFixture.h"
#include "files/ReadLimits.h"
#include "ui/CaptionEditor.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class tst_captionLength : public QObject {
    Q_OBJECT

private slots:
    void propertiesDialog()
    {
        FrameFixture f;
        f.toolkit.answerModal([](QDialog &d) {
            auto *legende = d.findChild<QLineEdit *>(QStringLiteral("txtLegende"));
            legende->selectAll();
            // A paste: one insertion of more than the field takes.
            legende->insert(QString(12000, u'x'));
            QCOMPARE(legende->text().size(), ReadLimits::MaxCaption);
            QTest::keyClick(legende, Qt::Key_Y);
            QCOMPARE(legende->text().size(), ReadLimits::MaxCaption);
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
        });
        f.frame.editor().nodeCommands().editProperties(0);
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.doc.Noeuds[0].Legende, QString(ReadLimits::MaxCaption, u'x'));
    }

    void inPlaceEditor()
    {
        FrameFixture f;
        f.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));
        f.mapWindow().setFocus();
        f.doc.NoeudCourant = 0;
        QTest::keyClick(&f.mapWindow(), Qt::Key_F2);
        auto *field = f.mapWindow().findChild<CaptionEditor *>();
        QVERIFY(field && field->isVisible());
        field->selectAll();
        field->insert(QString(10005, u'z'));
        QCOMPARE(field->text().size(), ReadLimits::MaxCaption);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(f.doc.Noeuds[0].Legende, QString(ReadLimits::MaxCaption, u'z'));
    }
};

QTEST_MAIN(tst_captionLength)
#include "tst_captionLength.moc"
