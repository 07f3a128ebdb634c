// Composing messages and handing them to a sendmail-compatible agent: a recording fake agent,
// and msmtp talking to an SMTP sink on the loopback address.
#include "platform/mail/Mail.h"
#include "support/ChildStep.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
// Qt's "signals" keyword would clash with a member of that name in GLib's headers.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

using testsupport::TempDir;

// The composed bytes read back by GMime's own parser, as a mail reader would.
struct Parsed {
    // Null when GMime could not build a message from the bytes, which is why the tests assert it
    // is non-null before reading from it.
    GMimeMessage* message = nullptr;
    // Wraps the raw bytes in a memory stream and parses them with default options. Only the
    // message is kept, so the parser and stream references are dropped at once, and the destructor
    // releases the message.
    explicit Parsed(const QByteArray& raw)
    {
        GMimeStream* stream = g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size()));
        GMimeParser* parser = g_mime_parser_new_with_stream(stream);
        message = g_mime_parser_construct_message(parser, nullptr);
        g_object_unref(parser);
        g_object_unref(stream);
    }
    ~Parsed() { if (message) g_object_unref(message); }
    // Gives an empty string when the header is absent, so the tests can check for a header's
    // absence with isEmpty.
    QString Header(const char* name) const
    {
        const char* v = g_mime_object_get_header(GMIME_OBJECT(message), name);
        return v ? QString::fromUtf8(v) : QString();
    }
    // The subject as GMime decodes it, so an encoded header reads back as the characters that were
    // typed.
    QString Subject() const { return QString::fromUtf8(g_mime_message_get_subject(message)); }
    // Writes the part's content through its data wrapper, which undoes the transfer encoding, into
    // a memory stream. The stream owns the byte array, so the bytes are copied into the QByteArray
    // before the stream is released.
    QByteArray Decoded(GMimeObject* part) const
    {
        GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
        GMimeStream* out = g_mime_stream_mem_new();
        g_mime_data_wrapper_write_to_stream(content, out);
        GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
        QByteArray result(reinterpret_cast<const char*>(bytes->data), int(bytes->len));
        g_object_unref(out);
        return result;
    }
};

// A recipient name, subject and body in Chinese, with the body's lines split by a bare LF. The
// compose tests expect that LF to come back as CRLF.
mail::Message Sample()
{
    mail::Message m;
    m.recipientName = QStringLiteral("王小明");
    m.recipientAddress = QStringLiteral("ming@example.com");
    m.subject = QStringLiteral("新年快樂");
    m.body = QStringLiteral("第一行\n第二行");
    return m;
}

// Writes the script, then gives only its owner read, write and execute. The transport can then run
// it as the mail agent.
QString WriteScript(const TempDir& dir, const QString& name, const QString& text)
{
    const QString path = dir.write(name, text.toUtf8());
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// An unreadable or missing file gives an empty string. Ended relies on this to treat a pid file
// that is not yet written as "not ended".
QString ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(MailCompose, HeadersAndBodyReadBackAsTyped)
{
    mail::Message m = Sample();
    const Parsed parsed(mail::ComposeMessage(m));
    ASSERT_NE(parsed.message, nullptr);
    EXPECT_EQ(parsed.Subject(), m.subject);
    EXPECT_TRUE(parsed.Header("From").isEmpty());  // the agent fills in the sender

    InternetAddressList* to = g_mime_message_get_to(parsed.message);
    ASSERT_EQ(internet_address_list_length(to), 1);
    InternetAddress* a = internet_address_list_get_address(to, 0);
    EXPECT_EQ(QString::fromUtf8(internet_address_get_name(a)), m.recipientName);
    EXPECT_EQ(QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a))), m.recipientAddress);

    GMimeObject* body = g_mime_message_get_mime_part(parsed.message);
    ASSERT_TRUE(GMIME_IS_TEXT_PART(body));
    // A UTF-8 body is expected to travel as base64, not as raw 8-bit bytes.
    EXPECT_EQ(g_mime_part_get_content_encoding(GMIME_PART(body)), GMIME_CONTENT_ENCODING_BASE64);
    EXPECT_EQ(parsed.Decoded(body), QStringLiteral("第一行\r\n第二行").toUtf8());
}

TEST(MailCompose, LineBreaksTypedIntoHeadersStayInsideThem)
{
    mail::Message m = Sample();
    // CR LF pairs placed in the subject and in the name would start new header lines if they were
    // copied through as they are.
    m.subject = QStringLiteral("Hi\r\nBcc: spy@example.com");
    m.recipientName = QStringLiteral("Ann\r\nCc: spy@example.com");
    const QByteArray raw = mail::ComposeMessage(m);
    const Parsed parsed(raw);
    EXPECT_TRUE(parsed.Header("Bcc").isEmpty());
    EXPECT_TRUE(parsed.Header("Cc").isEmpty());
    EXPECT_TRUE(parsed.Subject().contains(QStringLiteral("Bcc: spy@example.com")));
    // The parsed headers alone could hide an injected line, so each raw line is also checked for a
    // Bcc or Cc start.
    for (const QByteArray& line : raw.split('\n'))
        EXPECT_FALSE(line.startsWith("Bcc:") || line.startsWith("Cc:")) << line.constData();
}

TEST(MailCompose, AttachmentWithAChineseNameDecodesBackExactly)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("報價單 2026年.bmp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Ten bytes given with an explicit length, so the NUL does not end the literal. They include
    // CR LF and 0xff, so any byte the encoder mangled would show in the comparison.
    const QByteArray payload("BM\0\1\2\3\r\n\xff", 10);
    f.write(payload);
    f.close();

    mail::Message m = Sample();
    m.attachmentPath = path;
    const Parsed parsed(mail::ComposeMessage(m));
    GMimeObject* top = g_mime_message_get_mime_part(parsed.message);
    ASSERT_TRUE(GMIME_IS_MULTIPART(top));
    EXPECT_STREQ(g_mime_content_type_get_media_subtype(g_mime_object_get_content_type(top)), "mixed");
    // Text part first, attachment second; the later lookups rely on this order.
    ASSERT_EQ(g_mime_multipart_get_count(GMIME_MULTIPART(top)), 2);
    GMimeObject* text = g_mime_multipart_get_part(GMIME_MULTIPART(top), 0);
    EXPECT_EQ(parsed.Decoded(text), QStringLiteral("第一行\r\n第二行").toUtf8());
    GMimeObject* attachment = g_mime_multipart_get_part(GMIME_MULTIPART(top), 1);
    EXPECT_EQ(QString::fromUtf8(g_mime_part_get_filename(GMIME_PART(attachment))),
              QStringLiteral("報價單 2026年.bmp"));
    EXPECT_EQ(parsed.Decoded(attachment), payload);

    // A path that cannot be opened must throw MailError; returning normally counts as a failure.
    m.attachmentPath = dir.file(QStringLiteral("missing.bmp"));
    try {
        mail::ComposeMessage(m);
        ADD_FAILURE() << "an unreadable attachment was composed";
    } catch (const mail::MailError& e) {
        EXPECT_EQ(e.number, mail::kMailAttachmentOpenFailure);
    }
}

TEST(MailAddress, RefusedBeforeAnythingIsComposed)
{
    struct Case { const char* address; int number; };
    const Case cases[] = {
        {"", mail::kMailUnknownRecipient},
        {"ann@example.com", 0},
        {"ann b@example.com", mail::kMailInvalidRecips},
        {"ann@example.com\r\nBcc: x@y", mail::kMailInvalidRecips},
        {"-oQ/tmp@example.com", mail::kMailInvalidRecips},
        {"a@b@c", mail::kMailInvalidRecips},
        {"ann@", mail::kMailInvalidRecips},
        {"@example.com", mail::kMailInvalidRecips},
        {"Ann <ann@example.com>", mail::kMailInvalidRecips},
        {"ann@example.com,bob@example.com", mail::kMailInvalidRecips},
    };
    for (const Case& c : cases) {
        // No error maps to 0, so the valid address shares the table with the refused ones.
        const auto error = mail::CheckAddress(QString::fromUtf8(c.address));
        EXPECT_EQ(error ? error->number : 0, c.number) << c.address;
    }
}

TEST(MailTransport, FakeAgentGetsOneCallPerMessageAndItsFailuresAreReported)
{
    TempDir dir;
    const QString log = dir.file(QStringLiteral("calls.log"));
    // The fake agent appends its argument count and arguments to the log, and saves the message it
    // reads on stdin to log plus "." plus the third argument. Addresses starting with fail@ exit
    // 75 with a stderr line; those starting with slow@ sleep five seconds.
    const QString agent = WriteScript(dir, QStringLiteral("sendmail"), QStringLiteral(
        "#!/bin/sh\n"
        "echo \"$# $*\" >> '%1'\n"
        "cat > '%1.'\"$3\"\n"
        "case \"$3\" in fail@*) echo 'relay refused' >&2; exit 75;; slow@*) sleep 5;; esac\n"
        "exit 0\n").arg(log));

    // A one-second time-out: the slow@ case sleeps five seconds, so it must end as a network
    // failure.
    mail::SendmailTransport transport(agent, 1000);
    const QStringList addresses = {QStringLiteral("a@x.tw"), QStringLiteral("b@x.tw"), QStringLiteral("c@x.tw")};
    for (const QString& address : addresses) {
        mail::Message m = Sample();
        m.recipientAddress = address;
        EXPECT_FALSE(transport.Send(m).has_value()) << address.toStdString();
    }
    // One run per message, each with exactly three arguments: -i, --, then the address.
    EXPECT_EQ(ReadAll(log), QStringLiteral("3 -i -- a@x.tw\n3 -i -- b@x.tw\n3 -i -- c@x.tw\n"));
    EXPECT_EQ(Parsed(ReadAll(log + QStringLiteral(".b@x.tw")).toUtf8()).Subject(), QStringLiteral("新年快樂"));

    mail::Message m = Sample();
    m.recipientAddress = QStringLiteral("fail@x.tw");
    auto error = transport.Send(m);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, mail::kMailFailure);
    EXPECT_TRUE(error->Text().startsWith(QStringLiteral("32002 ")));
    EXPECT_FALSE(error->description.contains(QStringLiteral("relay refused")));  // Chinese only
    EXPECT_EQ(error->detail, QStringLiteral("relay refused"));  // the agent's own words beside it

    m.recipientAddress = QStringLiteral("slow@x.tw");
    error = transport.Send(m);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, mail::kMailNetworkFailure);

    // The log is removed first, so its absence afterwards shows the agent never ran for an invalid
    // address.
    m.recipientAddress = QStringLiteral("not an address");
    QFile::remove(log);
    error = transport.Send(m);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, mail::kMailInvalidRecips);
    EXPECT_FALSE(QFile::exists(log));  // refused before the agent ran

    // An agent path that does not exist is reported as a login failure.
    error = mail::SendmailTransport(dir.file(QStringLiteral("no-such-agent")), 1000).Send(Sample());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, mail::kMailLoginFailure);
}

namespace {

// Whether a process has ended within a moment (a killed process dies when it next runs): gone,
// or a zombie waiting for the parent it was handed to.
bool Ended(const QString& pidFile, int withinMs = 2000)
{
    const QString pid = ReadAll(pidFile).trimmed();
    // No pid yet means the process cannot be shown to have ended.
    if (pid.isEmpty())
        return false;
    QElapsedTimer waited;
    waited.start();
    do {
        // On Linux, /proc/<pid>/stat going away means the process no longer exists.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        // The state letter follows the last ')' and a space; the last one is used because the
        // command name may itself hold ')'. For "123 (sh) Z ...", ')' is at 7, so the letter at 9
        // is 'Z'.
        if (line.mid(line.lastIndexOf(')') + 2, 1) == "Z")
            return true;
        // Polls every 10 ms until withinMs has passed.
        QThread::msleep(10);
    } while (waited.elapsed() < withinMs);
    return false;
}

}  // namespace

// Ended on the time-out, or at once by a stop pressed while the agent hangs (the time-out then
// a minute away): either way with every process it started, and reaped.
TEST(MailTransport, AHungAgentLeavesTheEventLoopRunningAndIsEndedWithWhatItStarted)
{
    TempDir dir;
    // One agent that ends on the request to end; one that ignores it, as does the child it
    // started, so that only the kill ends them.
    const char* const bodies[] = {
        "echo $$ > '%1/agent.pid'\nexec sleep 600\n",
        "trap '' TERM\necho $$ > '%1/agent.pid'\nsleep 600 &\necho $! > '%1/child.pid'\nwait\n",
    };
    struct Ending {
        const char* name;
        int timeoutMs;
        int stopAfterMs;  // -1: no stop
        int error;
    };
    // The time-out case fires at 400 ms with no stop. The stop case presses Stop at 400 ms while
    // the time-out is a minute away.
    const Ending endings[] = {
        {"time-out", 400, -1, mail::kMailNetworkFailure},
        {"stop", 60000, 400, mail::kMailUserAbort},
    };
    // Four runs: each way of ending, against each agent script.
    for (const Ending& ending : endings)
    for (const char* body : bodies) {
        SCOPED_TRACE(ending.name);
        // Removed so a pid from an earlier run is never taken for this run's agent or child.
        QFile::remove(dir.file(QStringLiteral("agent.pid")));
        QFile::remove(dir.file(QStringLiteral("child.pid")));
        const QString agent = WriteScript(dir, QStringLiteral("sendmail"),
                                          QStringLiteral("#!/bin/sh\n") + QString::fromLatin1(body).arg(dir.path()));
        mail::SendmailTransport transport(agent, ending.timeoutMs, 300);
        int ticks = 0;
        // A 10 ms timer counts event-loop turns; ten or more ticks show Send kept the loop running
        // while it waited.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(10);
        QTimer stop;
        stop.setSingleShot(true);
        // Stop is called from the event loop while Send is still waiting on the agent.
        QObject::connect(&stop, &QTimer::timeout, [&transport] { transport.Stop(); });
        if (ending.stopAfterMs >= 0)
            stop.start(ending.stopAfterMs);
        QElapsedTimer clock;
        clock.start();
        const auto error = transport.Send(Sample());
        const qint64 took = clock.elapsed();
        timer.stop();

        ASSERT_TRUE(error);
        EXPECT_EQ(error->number, ending.error);
        EXPECT_GE(ticks, 10) << body;  // the timer kept firing while the agent was waited for
        // Far below both the 600-second sleep and the 60-second time-out, so the agent was ended,
        // not waited out.
        EXPECT_LT(took, 5000) << body;
        EXPECT_TRUE(Ended(dir.file(QStringLiteral("agent.pid")))) << body;
        // Only the second script writes child.pid, so only its child is checked.
        if (QFile::exists(dir.file(QStringLiteral("child.pid"))))
            EXPECT_TRUE(Ended(dir.file(QStringLiteral("child.pid")))) << body;
    }
    // Confirms the script that starts a child really ran, so the child check above was not skipped
    // every time.
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("child.pid"))));
}

// ---- The program ended while an agent hands over a message ----------------------------------
//
// A copy of this test binary runs the step below: it hands a message to an agent that hangs,
// and is ended (killed, or asked to end) while it waits.

namespace {
// The environment variable through which the parent passes the agent's path to the child step.
const char kHungAgent[] = "TESS_HUNG_AGENT";
}  // namespace

// Disabled, so it runs only when named explicitly; without the variable it skips.
TEST(MailAgentOutlived, DISABLED_Step)
{
    const QString agent = qEnvironmentVariable(kHungAgent);
    if (agent.isEmpty())
        GTEST_SKIP();
    // A ten-minute time-out, so only the signal sent to this process can end the wait.
    mail::SendmailTransport transport(agent, 600000, 2000);
    transport.Send(Sample());
}

// The agent and what it started end with the program, however the program ends.
TEST(MailAgentOutlived, TheAgentEndsWithTheProgramHoweverItEnds)
{
    // SIGKILL cannot be caught, while SIGTERM can; both must leave no agent or child behind.
    for (const int sig : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        // It ignores the request to end, as does the child it started.
        const QString agent = WriteScript(
            dir, QStringLiteral("sendmail"),
            QStringLiteral("#!/bin/sh\ntrap '' TERM\nsleep 600 &\necho $! > '%1/child.pid'\n"
                           "echo $$ > '%1/agent.pid'\nwait\n").arg(dir.path()));
        QProcess program;
        ASSERT_TRUE(testsupport::StartChildStep(program, QStringLiteral("MailAgentOutlived.DISABLED_Step"), kHungAgent, agent));
        QElapsedTimer clock;
        clock.start();
        // Waits up to two minutes for the agent's pid, giving up early if the child program has
        // already exited.
        while (!QFile::exists(dir.file(QStringLiteral("agent.pid"))) && clock.elapsed() < 120000
               && program.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(dir.file(QStringLiteral("agent.pid")))) << "the agent never started";
        QThread::msleep(100);
        ::kill(pid_t(program.processId()), sig);
        program.waitForFinished();
        EXPECT_TRUE(Ended(dir.file(QStringLiteral("agent.pid")), 10000));  // the guard waits two seconds before KILL
        EXPECT_TRUE(Ended(dir.file(QStringLiteral("child.pid")), 10000));
    }
}

namespace {

// A one-message SMTP server on the loopback address, run on its own thread.
class SmtpSink {
public:
    // Binds the loopback address with port 0, so the kernel picks a free port, which getsockname
    // then reads back. Listens with a backlog of one and serves on its own thread.
    SmtpSink()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 1);
        thread_ = std::thread([this] { Serve(); });
    }
    // shutdown wakes an accept that is still waiting when no client ever connected, so the join
    // cannot hang.
    ~SmtpSink()
    {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable())
            thread_.join();
    }
    int Port() const { return port_; }
    // What the one message's DATA held, once the client has quit.
    QByteArray Data()
    {
        // Joins the serving thread first, so data_ is read only after that thread has finished
        // writing it.
        if (thread_.joinable())
            thread_.join();
        return data_;
    }
    // RCPT lines joined with no separator between them; read after Data has joined the thread.
    QByteArray Recipients() const { return rcpt_; }

private:
    void Serve()
    {
        // Accepts exactly one connection; a failed accept, such as after shutdown, ends the
        // thread.
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0)
            return;
        // A ten-second receive time-out, so a client that goes silent ends the read loop instead
        // of blocking forever.
        timeval tv{10, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        auto say = [c](const char* s) { (void)!::write(c, s, strlen(s)); };
        say("220 sink ESMTP\r\n");
        QByteArray buffer;
        bool inData = false;
        char chunk[4096];
        // Each read is appended to the buffer. The inner loop then takes every complete command
        // line or complete DATA block, and leaves a partial one for the next read.
        for (;;) {
            const ssize_t n = ::read(c, chunk, sizeof chunk);
            if (n <= 0)
                break;
            buffer.append(chunk, int(n));
            for (;;) {
                if (inData) {
                    // DATA ends at CRLF.CRLF. For "a\r\n.\r\nQUIT\r\n", end is 1: data_ becomes
                    // "a\r\n" and six bytes are dropped, leaving "QUIT\r\n".
                    const qsizetype end = buffer.indexOf("\r\n.\r\n");
                    if (end < 0)
                        break;
                    data_ = buffer.left(end + 2);
                    buffer.remove(0, end + 5);
                    inData = false;
                    say("250 queued\r\n");
                    continue;
                }
                const qsizetype eol = buffer.indexOf("\r\n");
                if (eol < 0)
                    break;
                const QByteArray line = buffer.left(eol);
                buffer.remove(0, eol + 2);
                // Only the first four characters, upper-cased, choose the reply; any command not
                // listed, MAIL included, is answered 250.
                const QByteArray verb = line.left(4).toUpper();
                // Advertises 8BITMIME in the multi-line EHLO reply.
                if (verb == "EHLO") say("250-sink\r\n250 8BITMIME\r\n");
                else if (verb == "HELO") say("250 sink\r\n");
                else if (verb == "RCPT") { rcpt_ += line; say("250 ok\r\n"); }
                else if (verb == "DATA") { inData = true; say("354 go on\r\n"); }
                else if (verb == "QUIT") { say("221 bye\r\n"); ::close(c); return; }
                else say("250 ok\r\n");
            }
        }
        ::close(c);
    }

    // The listening socket, closed by the destructor.
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    // Written only by the serving thread.
    QByteArray data_;
    QByteArray rcpt_;
};

}  // namespace

TEST(MailTransport, MsmtpDeliversToALoopbackSmtpServer)
{
    const QString msmtp = QStandardPaths::findExecutable(QStringLiteral("msmtp"));
    ASSERT_FALSE(msmtp.isEmpty()) << "msmtp comes from scripts/setup";
    TempDir dir;
    SmtpSink sink;
    // The agent script execs msmtp with no configuration file, aimed at the sink's port with
    // authentication and TLS off and a fixed sender. It passes the transport's own arguments
    // through "$@".
    const QString agent = WriteScript(dir, QStringLiteral("sendmail"), QStringLiteral(
        "#!/bin/sh\nexec '%1' --file=/dev/null --host=127.0.0.1 --port=%2 --auth=off --tls=off "
        "--from=office@localhost \"$@\"\n").arg(msmtp).arg(sink.Port()));

    mail::Message m = Sample();
    m.attachmentPath = WriteScript(dir, QStringLiteral("名單.txt"), QStringLiteral("甲,乙\n"));
    const auto error = mail::SendmailTransport(agent, 20000).Send(m);
    // gtest evaluates the streamed message only when the assertion fails, so error is dereferenced
    // only when it holds a value.
    ASSERT_FALSE(error.has_value()) << error->Text().toStdString();

    // Blocks until the client has sent QUIT and the sink's thread has ended.
    QByteArray data = sink.Data();
    EXPECT_TRUE(sink.Recipients().contains("<ming@example.com>"));
    // Line ends from the wire are turned back to LF before the bytes are handed to the parser.
    data.replace("\r\n", "\n");
    const Parsed parsed(data);
    ASSERT_NE(parsed.message, nullptr);
    EXPECT_EQ(parsed.Subject(), QStringLiteral("新年快樂"));
    GMimeObject* top = g_mime_message_get_mime_part(parsed.message);
    ASSERT_TRUE(GMIME_IS_MULTIPART(top));
    // The attachment part keeps its Chinese file name after passing through msmtp and the SMTP
    // exchange.
    EXPECT_EQ(QString::fromUtf8(g_mime_part_get_filename(GMIME_PART(g_mime_multipart_get_part(GMIME_MULTIPART(top), 1)))),
              QStringLiteral("名單.txt"));
}
