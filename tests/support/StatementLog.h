// Notes every statement a connection starts while an instance lives, with the values bound to
// it, in the order they start (one that then fails too): what a window reads, whether it reads
// the same thing twice, and whether a pass starts a change on the file.
// Header only.
#pragma once

#include "platform/db/Db.h"
#include "platform/db/DbImpl.h"

#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace testsupport {

class StatementLog {
public:
    explicit StatementLog(db::Connection& conn) : db_(conn.impl()->st->db)
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementLog::onStart, this);
    }
    ~StatementLog() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    const QStringList& statements() const { return statements_; }

    // The reads of the file's rows (SELECT, the layer's own look-ups in its catalogue left out)
    // that ran more than once with the same values, each with how often.
    QStringList repeatedReads() const
    {
        QMap<QString, int> seen;
        for (const QString& s : statements_)
            if (s.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive) && !s.contains(QLatin1String("sqlite_master"))
                && !s.contains(QLatin1String("__tess_columns")))
                ++seen[s];
        QStringList out;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (it.value() > 1)
                out << QStringLiteral("%1x %2").arg(it.value()).arg(it.key());
        return out;
    }

private:
    static int onStart(unsigned, void* self, void* statement, void* sql)
    {
        // A trigger's statements come as a comment naming it: they are no read of the caller's.
        if (QByteArrayView(static_cast<const char*>(sql)).startsWith("--"))
            return 0;
        char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        static_cast<StatementLog*>(self)->statements_ << QString::fromUtf8(text ? text : static_cast<const char*>(sql));
        sqlite3_free(text);
        return 0;
    }
    sqlite3* db_;
    QStringList statements_;
};

}  // namespace testsupport
