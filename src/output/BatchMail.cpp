/*
 * Builds the batch e-mail's candidate query and in-memory contact rows, and sends a batch one
 * message at a time. While SendAll runs, it registers a Run in gRuns so that EndBatchesBeforeExit
 * can stop the batch from outside. It also rewrites a left note of its counts after every message.
 * The note is removed when the batch ends in front of the user. When the program ends first, the
 * note stays, and ReportUnfinishedBatch reads and removes it at the next start.
 */
#include "output/BatchMail.h"

#include "core/Globals.h"
#include "core/LeftNotes.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace batchmail {

namespace {
// Indexed by CandidateQuery's sort entry; any entry outside 0 to 2 sorts by rv121.
const char* const kSortColumns[] = {"rv120", "rv121", "rv128"};
constexpr long kPauseRows = 4096;

// A batch under way, as the program's end sees it.
struct Run {
    mail::Transport* transport = nullptr;
    SendProgress* progress = nullptr;
    int total = 0;
    int sent = 0;
    bool told = false;  // the user has been told how it ended
};
// Each entry points to a Run on SendAll's stack; SendAll's Leave guard erases it on every return.
std::vector<Run*> gRuns;

QString StoppedText(int sent, int total)
{
    return LoadResString(str::SendStopped).arg(sent).arg(total - sent);
}

// What a batch cut short said to the user: the agent's failure in Chinese, how many went and
// how many did not, and what the agent itself said, below, as detail.
QString FailedText(const mail::MailError& failure, int sent, int total)
{
    QString text = failure.Text() + gCrLf
                   + QStringLiteral("已送出 %1 封，其餘 %2 封沒有寄出。").arg(sent).arg(total - sent);
    if (!failure.detail.isEmpty())
        text += gCrLf + gCrLf + QStringLiteral("郵件程式的訊息：") + gCrLf + failure.detail;
    return text;
}

// The note of a batch under way beside the settings: how many of how many have gone.  It stays
// when the program is ended before the batch (killed, logged out), and the next start tells the
// user.
void WriteNote(int sent, int total)
{
    // One line holding sent, then total: "3 10\n" after three of ten messages.
    // ReportUnfinishedBatch splits it on the blank.
    leftnote::Write(kUnfinishedBatchNote, QByteArray::number(sent) + ' ' + QByteArray::number(total) + '\n');
}

void RemoveNote() { leftnote::Remove(kUnfinishedBatchNote); }
}

QString FilterColumn(const QString& selector)
{
    if (selector == QStringLiteral("客戶分類"))
        return QStringLiteral("類別");
    if (selector == QStringLiteral("客戶級別"))
        return QStringLiteral("級別");
    if (selector == QStringLiteral("客戶簡稱"))
        return QStringLiteral("RV121");
    return {};
}

db::Statement CandidateQuery(int sortEntry, const QString& selector, const QString& value)
{
    db::Statement q;
    QString filter;
    const QString column = FilterColumn(selector);
    const QString trimmed = vb::Trim(value);
    // A filter needs both a known selector and a non-blank value. The column name comes only from
    // FilterColumn's fixed list, while the value goes in as a parameter.
    if (!trimmed.isEmpty() && !column.isEmpty()) {
        filter = QStringLiteral("AND (%1=?) ").arg(column);
        q.params << trimmed;
    }
    const QString sort = QString::fromLatin1(sortEntry >= 0 && sortEntry < 3 ? kSortColumns[sortEntry] : "rv121");
    // The customers are walked in the list's order down their index, each one's contacts found by
    // theirs (CROSS JOIN keeps that order of the loops): the first rows of a long list come at
    // once instead of after a sort of every contact.
    q.sql = QStringLiteral("Select RV121,級別,類別,rv12a1,rv12a6  From RV12 CROSS JOIN RV12A Where (RV12.RV120=RV12A.RV12A0) ")
            + filter + QStringLiteral(" Order by  ") + sort;
    return q;
}

db::Recordset NewContactList(const std::vector<QVariantList>& rows, const std::function<void(long)>& pause)
{
    db::Recordset rs;
    rs.Append(QStringLiteral("客戶"), db::adVarWChar, 25);
    rs.Append(QStringLiteral("聯絡人"), db::adVarWChar, 25);
    rs.Append(QStringLiteral("e-mail"), db::adVarWChar, 100);
    rs.Append(QStringLiteral("客戶分類"), db::adVarWChar, 25);
    rs.Append(QStringLiteral("客戶級別"), db::adVarWChar, 25);
    rs.Open();
    AddContactRows(rs, rows, pause);
    if (!rows.empty())
        rs.MoveFirst();
    return rs;
}

void AddContactRows(db::Recordset& list, const std::vector<QVariantList>& rows, const std::function<void(long)>& pause)
{
    long n = 0;
    for (const QVariantList& row : rows) {
        list.AddNew();
        for (int i = 0; i < row.size(); ++i)
            list.setValue(i, row[i]);
        list.Update();
        // With kPauseRows at 4096, pause runs at rows 4096, 8192 and so on, and receives that
        // count.
        if (pause && ++n % kPauseRows == 0)
            pause(n);
    }
}

bool ConfirmSubjectAndBody(const QString& subject, const QString& body)
{
    // A No to the subject question returns at once, so the body question is then never asked.
    if (vb::Trim(subject).isEmpty()
        && ui::MsgBox(QStringLiteral("這封信沒有主旨,是否仍要發出? "), ui::Buttons::YesNo) == ui::Answer::No)
        return false;
    if (vb::Trim(body).isEmpty()
        && ui::MsgBox(QStringLiteral("這封信沒有信件內容,是否仍要發出? "), ui::Buttons::YesNo) == ui::Answer::No)
        return false;
    return true;
}

SendProgress::SendProgress(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SendProgress"));
    cmdStop = new QPushButton(LoadResString(str::StopButton), this);
    lblProgress = new QLabel(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(cmdStop);
    row->addWidget(lblProgress, 1);
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    hide();
}

void SendProgress::Begin(int total)
{
    total_ = total;
    running_ = true;
    stopPressed_ = false;
    cmdStop->setEnabled(true);
    lblProgress->clear();
    show();
}

void SendProgress::Sending(int number)
{
    if (!stopPressed_)
        lblProgress->setText(LoadResString(str::SendingProgress).arg(number).arg(total_));
}

void SendProgress::End()
{
    running_ = false;
    hide();
}

void SendProgress::cmdStop_Click()
{
    // A click when no batch runs, or a second click, does nothing, so onStop runs at most once
    // between calls to Begin.
    if (!running_)
        return;
    if (stopPressed_)
        return;
    stopPressed_ = true;
    cmdStop->setEnabled(false);
    lblProgress->setText(LoadResString(str::StoppingSend));
    if (onStop)
        onStop();
}

Outcome SendAll(const std::vector<mail::Message>& messages, mail::Transport& transport, SendProgress& progress)
{
    Outcome outcome;
    const int total = int(messages.size());
    // The Run lives on this stack. gRuns holds its address until Leave's destructor removes it on
    // every return, the failure return included; the destructor also clears onStop so that a later
    // click cannot reach this transport.
    Run run{&transport, &progress, total};
    gRuns.push_back(&run);
    struct Leave {
        Run* run;
        SendProgress& progress;
        ~Leave()
        {
            std::erase(gRuns, run);
            progress.onStop = nullptr;
        }
    } leave{&run, progress};
    progress.onStop = [&transport] { transport.Stop(); };
    progress.Begin(total);
    // The note exists before the first message, so an end during that message is reported as 0 of
    // total.
    WriteNote(0, total);
    for (const mail::Message& message : messages) {
        if (progress.StopPressed()) {
            outcome.stopped = true;
            break;
        }
        progress.Sending(outcome.sent + 1);
        std::optional<mail::MailError> failure;
        {
            ui::WaitCursor wait;
            failure = transport.Send(message);
        }
        // A send that fails after the stop was pressed counts as a stop, not a failure, and that
        // message is not counted as sent.
        if (failure && progress.StopPressed()) {
            outcome.stopped = true;
            break;
        }
        // Any other failure ends the batch at once: the note goes, and the user gets the agent's
        // text with the counts.
        if (failure) {
            progress.End();
            RemoveNote();
            outcome.failed = true;
            ui::MsgBox(FailedText(*failure, outcome.sent, total));
            return outcome;
        }
        // run.sent is kept for EndBatchesBeforeExit, which reads the counts from outside this
        // loop.
        run.sent = ++outcome.sent;
        WriteNote(outcome.sent, total);
        ui::DoEvents();
    }
    progress.End();
    // told is set by EndBatchesBeforeExit, which has already told the user or rewritten the note,
    // so nothing more is said or removed here.
    if (run.told)
        return outcome;  // the program is ending: the note stays for the next start
    RemoveNote();
    if (outcome.stopped)
        ui::MsgBox(StoppedText(outcome.sent, total));
    else
        ui::MsgBox(QStringLiteral("傳送完畢"));
    return outcome;
}

void EndBatchesBeforeExit(bool tell)
{
    // The loop walks a copy, so changes to gRuns while its message boxes run cannot disturb it. A
    // run handled by an earlier call is skipped.
    for (Run* run : std::vector<Run*>(gRuns)) {
        if (run->told)
            continue;
        // Pressing the stop sets the flag that SendAll's loop checks and, through onStop, stops
        // the transport as well.
        run->progress->cmdStop_Click();
        run->transport->Stop();  // returns once the agent is ended and reaped
        run->told = true;
        if (tell) {
            ui::MsgBox(StoppedText(run->sent, run->total));
            RemoveNote();
        } else {
            // The program is being ended from outside, so the note is rewritten with the latest
            // counts for ReportUnfinishedBatch.
            WriteNote(run->sent, run->total);
        }
    }
}

bool BatchRunning() { return !gRuns.empty(); }

void ReportUnfinishedBatch()
{
    const std::optional<QByteArray> note = leftnote::Read(kUnfinishedBatchNote);
    if (!note)
        return;
    // simplified drops the newline and any extra blanks: "3 10\n" gives 3 sent of 10, shown as 10,
    // 3 and 7.
    const QList<QByteArray> counts = note->simplified().split(' ');
    bool sentOk = false, totalOk = false;
    const int sent = counts.value(0).toInt(&sentOk);
    const int total = counts.value(1).toInt(&totalOk);
    if (sentOk && totalOk && total > 0)
        ui::MsgBox(QStringLiteral("上次的批次發信沒有做完就結束了：共 %1 封，送出 %2 封，其餘 %3 封沒有寄出。")
                       .arg(total)
                       .arg(sent)
                       .arg(total - sent),
                   ui::Buttons::OK, ui::Icon::Exclamation);
    // The note is removed whether or not it parsed, so a damaged note or one with a zero total is
    // dropped without a message.
    RemoveNote();
}

QString ContactLine(const QString& shortName, const QString& contact, const QString& email)
{
    return shortName + QLatin1Char(' ') + contact + QLatin1Char('-') + email;
}

std::optional<QString> AddressOfLine(const QString& line)
{
    const QString trimmed = vb::Trim(line);
    const qsizetype dash = trimmed.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return std::nullopt;
    // ContactLine("A", "B", "c") gives "A B-c", and the text read back after the first dash is
    // "c".
    return trimmed.mid(dash + 1);
}

}  // namespace batchmail
