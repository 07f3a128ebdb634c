// Every list window opened from the main window reads what it shows once: no statement runs twice
// with the same values while it opens (the record shown, its detail rows, its name lookups and
// its lists).
#include "core/Globals.h"
#include "core/schema/SchemaCheck.h"
#include "shell/MDIForm1.h"
#include "support/CustomerDb.h"
#include "support/Responder.h"
#include "support/StatementLog.h"

#include <QApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

namespace {

// Fills the customer database with three of each kind of record, so each list window has several
// rows, details and name lookups to read.
class WindowOpenReads : public testsupport::CustomerDb {
protected:
    void SetUp() override
    {
        testsupport::CustomerDb::SetUp();
        // Kept so TearDown can restore the global data path after the test points it at the
        // temporary folder.
        savedData = gDataPath;
        gDataPath = folder.path();
        // Runs before the member rows below are inserted into 會員管理.
        CheckMemberTable();
        gTableSetName = QStringLiteral("會員管理");
        // For i = 1 this writes customer 000001, vendor category A1 with vendor A1-01, department
        // D1 with employee D1-001, contact 001 and member M1.
        for (int i = 1; i <= 3; ++i) {
            const QString n = QString::number(i);
            // Each customer also gets a contact row and a delivery row, so the window's detail
            // lists have rows to read.
            gConn.Execute(QStringLiteral("Insert Into RV12 (RV120, RV121, 客戶全銜, 類別) Values (?, ?, ?, ?)"),
                          {QStringLiteral("00000") + n, QStringLiteral("客戶") + n, QStringLiteral("全銜") + n, QStringLiteral("甲")});
            gConn.Execute(QStringLiteral("Insert Into RV12A (RV12A0, RV12A1) Values (?, ?)"), {QStringLiteral("00000") + n, QStringLiteral("聯絡人")});
            gConn.Execute(QStringLiteral("Insert Into RV12B (RV12B0, 送貨名稱) Values (?, ?)"), {QStringLiteral("00000") + n, QStringLiteral("送貨")});
            gConn.Execute(QStringLiteral("Insert Into RV1 (RV10, RV11) Values (?, ?)"), {QStringLiteral("A") + n, QStringLiteral("類") + n});
            gConn.Execute(QStringLiteral("Insert Into RV11 (RV110, RV111, RV112) Values (?, ?, ?)"),
                          {QStringLiteral("A") + n, QStringLiteral("A") + n + QStringLiteral("-01"), QStringLiteral("廠商") + n});
            gConn.Execute(QStringLiteral("Insert Into 廠商聯絡人 (廠商編號, 聯絡人) Values (?, ?)"),
                          {QStringLiteral("A") + n + QStringLiteral("-01"), QStringLiteral("聯絡人")});
            gConn.Execute(QStringLiteral("Insert Into RV17 (RV170, RV171) Values (?, ?)"), {QStringLiteral("D") + n, QStringLiteral("部門") + n});
            gConn.Execute(QStringLiteral("Insert Into RV17A (RV17A0, RV17A1, RV17A2) Values (?, ?, ?)"),
                          {QStringLiteral("D") + n, QStringLiteral("D") + n + QStringLiteral("-001"), QStringLiteral("員工") + n});
            gConn.Execute(QStringLiteral("Insert Into RV18A (RV18A1, RV18A2, 類別) Values (?, ?, ?)"),
                          {QStringLiteral("00") + n, QStringLiteral("個人") + n, QStringLiteral("朋友")});
            gConn.Execute(QStringLiteral("Insert Into 會員管理 (會員編號, 中文姓名, 類別) Values (?, ?, ?)"),
                          {QStringLiteral("M") + n, QStringLiteral("會員") + n, QStringLiteral("一般")});
        }
    }
    void TearDown() override
    {
        gDataPath = savedData;
        testsupport::CustomerDb::TearDown();
    }
    QString savedData;
};

// Pairs a name for the failure trace with the main-window method that opens the window.
struct Opening {
    const char* window;
    void (MDIForm1::*open)();
};

const Opening kOpenings[] = {
    {"customers", &MDIForm1::ShowCustomFrom},
    {"vendors", &MDIForm1::ShowFactorFrm},
    {"employees", &MDIForm1::ShowPersonnelFrm},
    {"personal contacts", &MDIForm1::ShowOtherFrm},
    {"members", &MDIForm1::OpenMemberWindow},
    {"vendor categories", &MDIForm1::ShowDevrItemFrm},
    {"departments", &MDIForm1::ShowDipartmant1FRM},
    {"batch e-mail", &MDIForm1::ShowCustomerEmail},
};

}  // namespace

TEST_F(WindowOpenReads, NoWindowReadsTheSameThingTwiceWhileItOpens)
{
    testsupport::ScriptedResponder user;
    // A window may or may not ask a question while it opens, so unused answers are allowed.
    user.allowUnused();
    MDIForm1 main;
    main.resize(1400, 950);
    // Shown and given time to settle first, so the main window's own start-up reads happen before
    // any log starts.
    main.show();
    QApplication::processEvents();
    for (const Opening& o : kOpenings) {
        SCOPED_TRACE(o.window);
        QStringList repeated, statements;
        {
            // Kept inside the block so the log stops before the windows close, and reads made on
            // closing are not counted.
            testsupport::StatementLog log(gConn);
            (main.*o.open)();
            QApplication::processEvents();
            repeated = log.repeatedReads();
            statements = log.statements();
        }
        EXPECT_TRUE(repeated.isEmpty()) << repeated.join(QChar('\n')).toStdString() << "\n-- every statement:\n"
                                        << statements.join(QChar('\n')).toStdString();
        // A log with no statements would pass the check above without testing anything.
        EXPECT_FALSE(statements.isEmpty());
        // Closes every inner window, so the next opening starts from an empty area.
        main.MdiArea->closeAllSubWindows();
        QApplication::processEvents();
    }
}
