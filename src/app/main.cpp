// The executable: wires the start-up to the schema passes, the self-update and the main window.
#include "app/ReplayState.h"
#include "core/AboutBox.h"
#include "core/CrashNote.h"
#include "core/ErrorText.h"
#include "core/Globals.h"
#include "core/Startup.h"
#include "core/schema/SchemaCheck.h"
#include "core/update/SelfUpdate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"
#include "output/BatchMail.h"
#include "records/UnsavedRecords.h"
#include "shell/MDIForm1.h"
#include "shell/OnlineUpdate.h"
#include "shell/UserManual.h"

#include <QSessionManager>
#include <QTimer>

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);  // no exception leaves an event handler
    QApplication::setApplicationName(QStringLiteral("Tessarine"));
    InstallCrashNote();  // a fatal signal leaves a note in the program folder
    InstallReplayState(&app);
    UseLanguage(0);  // Qt's own texts in Traditional until the language setting is read
    // The message already says that something unexpected happened; a general text adds nothing.
    ui::SetErrorDescriber([](const std::exception& e) {
        const QString text = ErrorText(e);
        return text == LoadResString(str::ErrorUnexpected) ? QString() : text;
    });

    StartupEnv env;
    env.arguments = QCoreApplication::arguments().mid(1);

    StartupHooks hooks;
    hooks.checkFileVer = [] { return checkfilever(SetSplashMessage); };
    hooks.checkFactoryTables = [] { return CheckFactoryTables(SetSplashMessage); };
    hooks.checkMemberTable = [] { return CheckMemberTable(SetSplashMessage); };
    hooks.checkConvertedFile = [](const QString& path) { return CheckConvertedDatabase(path, SetSplashMessage); };
    hooks.loadMainWindow = [] {
        InstallUserManual(gProgramPath);  // the manual ships inside the program
        return static_cast<QWidget*>(new MDIForm1(gCommandLine));
    };
    hooks.finishSelfUpdate = [&env] { return update::FinishSelfUpdateHook(env.arguments); };
    hooks.installNewVersion = [&env] { return update::InstallNewVersionHook(env.arguments); };
    hooks.checkVersionReminder = [] { update::CheckVersionReminder(); };

    // Asked to end from outside (logout, shutdown): leave as 離開 does, without its questions.
    ui::OnEndRequest([] {
        if (MDIForm1* main = MDIForm1::Instance())
            main->RunExitSequence(true);
        else
            ui::EndProcess(0);
    });
    // A desktop session that ends asks first where it lets the program ask (session management).
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager& session) {
        MDIForm1* main = MDIForm1::Instance();
        if (!main)
            return;
        const bool mayAsk = session.allowsInteraction();
        main->AnswerSessionEnd(mayAsk, [&session] { session.cancel(); });
        if (mayAsk)
            session.release();
    });
    if (!SubMain(env, hooks))
        return 0;
    // A batch of e-mail the last run did not finish is said once the main window stands.
    QTimer::singleShot(0, [] {
        batchmail::ReportUnfinishedBatch();
        ReportUnsavedRecords();  // a record being typed when the system ended the last run
    });
    return app.exec();
}
