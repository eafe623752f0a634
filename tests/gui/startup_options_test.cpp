// The program's --help and --version answer where no display can be opened:
// over SSH, on a text console, with a platform that does not exist.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class StartupOptionsTest : public QObject {
    Q_OBJECT

  private slots:
    // Four options times two platform cases make 8 rows, tagged for example "no platform --help".
    void answersWithoutDisplay_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("platform"); // empty: none set
        QTest::addColumn<QString>("expected");
        // The expected output is a phrase from the help text; for --version it is "tovimo "
        // followed by the built version.
        const QString help = QStringLiteral("Файл данных, который предлагается при первом открытии");
        const QString version = QStringLiteral("tovimo " TOVIMO_VERSION);
        for (const QString& platform : {QString(), QStringLiteral("no-such-platform")}) {
            const QByteArray tag = platform.isEmpty() ? "no platform" : "unknown platform";
            QTest::newRow(tag + " --help") << QStringLiteral("--help") << platform << help;
            QTest::newRow(tag + " -h") << QStringLiteral("-h") << platform << help;
            QTest::newRow(tag + " --help-all") << QStringLiteral("--help-all") << platform << help;
            QTest::newRow(tag + " --version") << QStringLiteral("--version") << platform << version;
        }
    }

    void answersWithoutDisplay() {
        QFETCH(QString, option);
        QFETCH(QString, platform);
        QFETCH(QString, expected);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All three variables are removed so that no X11 or Wayland display can be reached and no
        // platform is preset. The unknown-platform rows then set a platform name that no plugin
        // provides.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TOVIMO_GUI_PROGRAM), {option});
        // waitForFinished returns false if the program has not ended within 60 seconds.
        QVERIFY(program.waitForFinished(60000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // The program's stderr is printed if the exit code is not 0.
        QVERIFY2(program.exitCode() == 0, qPrintable(err));
        // the help may wrap a description over two lines
        QVERIFY2(out.simplified().contains(expected), qPrintable(out + err));
        // Every help variant must also list the --sample option.
        if (option != QLatin1String("--version"))
            QVERIFY2(out.contains(QStringLiteral("--sample")), qPrintable(out));
    }
};

// QTEST_GUILESS_MAIN runs the test under a QCoreApplication, so the test runner itself needs no
// display.
QTEST_GUILESS_MAIN(StartupOptionsTest)
#include "startup_options_test.moc"
