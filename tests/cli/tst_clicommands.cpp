// The commands of zorv run in-process, as the program's main runs them, against the demo system:
// what each prints, where, and its exit status.
#include "DemoHome.h"
#include "cli/ExportCommand.h"
#include "cli/ReadTableCommand.h"
#include "cli/SapCommandLine.h"
#include "sap/SystemDestinationFactory.h"
#include "sap/systems/OwnSystems.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

namespace
{
struct Run {
    int status = -1;
    QString out;
    QString err;
};

QString readBack(std::FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    QByteArray bytes;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        bytes.append(buffer, qsizetype(got));
    std::fclose(stream);
    return QString::fromUtf8(bytes);
}
} // namespace

class TestCliCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    Run run(const QStringList& args)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        Run result;
        SystemDestinationFactory factory(m_home.path());
        const QString command = args.value(0);
        const QStringList rest = args.mid(1);
        if (command == u"export")
            result.status = ExportCommand::run(rest, factory, out, err);
        else if (command == u"read-table")
            result.status = ReadTableCommand::run(rest, factory, out, err);
        else
            result.status = SapCommandLine::demoDb(rest, out, err);
        result.out = readBack(out);
        result.err = readBack(err);
        return result;
    }

    // The twelve-field KNA1 query of the fixtures, reading every row.
    QString everyRowQuery()
    {
        QFile fixture(QStringLiteral(ZORV_TEST_DATA "/query/twelve-fields.txt"));
        if (!fixture.open(QIODevice::ReadOnly))
            return {};
        QByteArray text = fixture.readAll();
        text.replace("sRows         20 ", "sRows          0 ");
        const QString path = m_home.filePath(QStringLiteral("kna1.txt"));
        QFile document(path);
        if (!document.open(QIODevice::WriteOnly) || document.write(text) != text.size())
            return {};
        return path;
    }

    // T000's client numbers: three rows, a few bytes.
    QString threeRowQuery()
    {
        const QString path = m_home.filePath(QStringLiteral("t000.txt"));
        QFile document(path);
        const QByteArray text = "MyTableF     t000.csv\r\nsRows          0 \r\nSFI           1 \r\n"
                                "ssField  001 C003 T000-MANDT Client\r\nSOP           0 \r\n";
        return document.open(QIODevice::WriteOnly) && document.write(text) == text.size()
                   ? path
                   : QString();
    }

    QString password()
    {
        const QString path = m_home.filePath(QStringLiteral("password"));
        QFile secret(path);
        return secret.open(QIODevice::WriteOnly) && secret.write("welcome\n") == 8 ? path
                                                                                   : QString();
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(useDemoHome(m_home, &error), qPrintable(error));
    }

    void statusAndStreams_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outHas");
        QTest::addColumn<QString>("errHas");
        QTest::newRow("read") << QStringList{"read-table",  "T000",        "--fields",
                                             "MANDT,MTEXT", "--delimiter", "|"}
                              << 0 << "100|Demo – Vendas & Finanças"
                              << "";
        QTest::newRow("read, no table") << QStringList{"read-table"} << 2 << ""
                                        << "usage: zorv read-table TABLE";
        QTest::newRow("read, unknown option")
            << QStringList{"read-table", "T000", "--colour"} << 2 << ""
            << "colour";
        QTest::newRow("read, exception") << QStringList{"read-table", "NOSUCHTABLE"} << 2 << ""
                                         << "TABLE_NOT_AVAILABLE";
        QTest::newRow("read, wrong password")
            << QStringList{"read-table", "T000", "--user", "DEMO", "--password-file", "/dev/null"}
            << 1 << ""
            << "";
        QTest::newRow("export, no document") << QStringList{"export"} << 2 << ""
                                             << "usage: zorv export QUERY.txt";
        QTest::newRow("export, bad format")
            << QStringList{"export", "q.txt", "--format", "ods"} << 2 << ""
            << "--format takes csv or xlsx";
        QTest::newRow("export, no session")
            << QStringList{"export", "q.txt", "--sessions", "0"} << 2 << ""
            << "--sessions takes a whole number from 1 to 8";
        QTest::newRow("export, too many sessions")
            << QStringList{"export", "q.txt", "--sessions", "100"} << 2 << ""
            << "--sessions takes a whole number from 1 to 8";
        QTest::newRow("a password in the system's address")
            << QStringList{"read-table", "T000", "--system", "http://DEMO:s3cr3t@127.0.0.1:9",
                           "--user",     "DEMO"}
            << 1 << ""
            << "holds no user or password";
        QTest::newRow("demo-db, bad scale") << QStringList{"demo-db", "--scale", "many"} << 2 << ""
                                            << "";
    }
    void statusAndStreams()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, outHas);
        QFETCH(QString, errHas);
        const Run result = run(args);
        QCOMPARE(result.status, status);
        QVERIFY2(result.out.contains(outHas), qPrintable(result.out));
        QVERIFY2(result.err.contains(errHas), qPrintable(result.err));
        if (status == 0)
            QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
        else
            QVERIFY(!result.err.isEmpty());
        QVERIFY(!result.err.contains(QStringLiteral("s3cr3t")));
    }

    // Output that did not reach standard output is no success, however little it is.
    void aFullStandardOutputIsAFailure_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("read-table, two rows")
            << QStringList{"read-table", "T000", "--rowcount", "2"};
        QTest::newRow("export of twenty rows to standard output")
            << QStringList{"export", ZORV_TEST_DATA "/query/twelve-fields.txt", "--output", "-"};
        QTest::newRow("export of three rows to standard output")
            << QStringList{"export", threeRowQuery(), "--output", "-"};
        QTest::newRow("demo-db") << QStringList{"demo-db"};
    }
    void aFullStandardOutputIsAFailure()
    {
        QFETCH(QStringList, args);
        std::FILE* full = std::fopen("/dev/full", "w");
        if (!full)
            QSKIP("this system has no /dev/full");
        std::FILE* err = std::tmpfile();
        SystemDestinationFactory factory(m_home.path());
        const QString command = args.takeFirst();
        const int status = command == u"export" ? ExportCommand::run(args, factory, full, err)
                           : command == u"read-table"
                               ? ReadTableCommand::run(args, factory, full, err)
                               : SapCommandLine::demoDb(args, full, err);
        std::fclose(full);
        const QString said = readBack(err);
        QCOMPARE(status, 1);
        QVERIFY2(said.contains(QStringLiteral("could not")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("rows written")), qPrintable(said));
    }

    // A query document's export name is a suggestion: it is written where the document is, only
    // over nothing or over an earlier export, never over the document itself.
    void aDocumentsExportNameOverwritesNothingElse_data()
    {
        QTest::addColumn<QString>("exportName"); // %1: the folder of the test's files
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("before"); // what the target holds first ("-": nothing)
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errHas");
        const QByteArray profile = "export PATH=$HOME/bin:$PATH\n";
        QTest::newRow("a file of the user's")
            << "%1/profile" << QStringList{} << profile << 1
            << "give --output FILE to write elsewhere, or --replace";
        QTest::newRow("a file of the user's, --replace")
            << "%1/profile" << QStringList{"--replace"} << profile << 0 << "";
        QTest::newRow("a file of the user's, --output")
            << "%1/profile" << QStringList{"--output", "%1/profile"} << profile << 0 << "";
        QTest::newRow("nothing there")
            << "%1/new.csv" << QStringList{} << QByteArray("-") << 0 << "";
        QTest::newRow("an earlier export")
            << "%1/earlier.csv" << QStringList{}
            << QByteArray("KNA1-MANDT;KNA1-KUNNR;KNA1-LAND1;KNA1-NAME1;KNA1-NAME2;KNA1-ORT01;"
                          "KNA1-PSTLZ;KNA1-REGIO;KNA1-STRAS;KNA1-TELF1;KNA1-ERDAT;KNA1-ERNAM\r\n"
                          "Client;old rows\r\n")
            << 0 << "";
        QTest::newRow("a relative name, beside the document")
            << "beside.csv" << QStringList{} << QByteArray("-") << 0 << "";
        QTest::newRow("the document itself")
            << "%1/query.txt" << QStringList{} << QByteArray("*") << 1 << "query document itself";
        QTest::newRow("the document itself, --output")
            << "x.csv" << QStringList{"--output", "%1/query.txt"} << QByteArray("*") << 1
            << "query document itself";
    }
    void aDocumentsExportNameOverwritesNothingElse()
    {
        QFETCH(QString, exportName);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, before);
        QFETCH(int, status);
        QFETCH(QString, errHas);
        QTemporaryDir folder;
        const QString document = folder.filePath(QStringLiteral("query.txt"));
        QFile fixture(QStringLiteral(ZORV_TEST_DATA "/query/twelve-fields.txt"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray text = fixture.readAll();
        const QString target = exportName.startsWith(u'%') ? exportName.arg(folder.path())
                                                           : folder.filePath(exportName);
        text.replace("C:\\Exports\\Customers.csv", exportName.arg(folder.path()).toUtf8());
        QFile written(document);
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(text) == text.size());
        written.close();
        if (before != "-" && before != "*") {
            QFile existing(target);
            QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write(before) == before.size());
        }
        for (QString& option : options)
            option = option.arg(folder.path());
        // Run from another folder: a relative name must not land there.
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_home.path()));
        const Run result = run(QStringList{"export", document} + options);
        QDir::setCurrent(here);
        QCOMPARE(result.status, status);
        QVERIFY2(result.err.contains(errHas), qPrintable(result.err));
        const QByteArray after = contents(options.contains(QStringLiteral("--output"))
                                              ? options.at(options.indexOf("--output") + 1)
                                              : target);
        if (before == "*")
            QCOMPARE(contents(document), text);
        else if (status != 0)
            QCOMPARE(after, before);
        else
            QVERIFY2(after.startsWith("KNA1-MANDT;KNA1-KUNNR") && after.count('\n') == 22,
                     after.left(200).constData());
        QVERIFY(!QFile::exists(QDir(m_home.path()).filePath(exportName)));
    }

    // Input files are read only when they are plain files of a sane size: a device, a pipe or
    // a huge file is refused at once, with a sentence, and costs no memory.
    void oddInputFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind"); // zero, fifo, huge
        QTest::addColumn<bool>("asPassword");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("a device as the document") << "zero" << false << "Path/File access error";
        QTest::newRow("a pipe as the document") << "fifo" << false << "Path/File access error";
        QTest::newRow("a huge document") << "huge" << false << "Path/File access error";
        QTest::newRow("a device as the password file") << "zero" << true << "not a plain file";
        QTest::newRow("a pipe as the password file") << "fifo" << true << "not a plain file";
        QTest::newRow("a huge password file") << "huge" << true << "larger than 4 KB";
    }
    void oddInputFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, asPassword);
        QFETCH(QString, sentence);
        QTemporaryDir folder;
        QString odd = QStringLiteral("/dev/zero");
        if (kind == u"fifo") {
            odd = folder.filePath(QStringLiteral("pipe"));
            QCOMPARE(::mkfifo(odd.toUtf8().constData(), 0600), 0);
        } else if (kind == u"huge") {
            odd = folder.filePath(QStringLiteral("huge.txt"));
            QFile huge(odd);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(9 * 1024 * 1024));
        }
        const QStringList args =
            asPassword ? QStringList{"read-table", "T000", "--user", "DEMO", "--password-file", odd}
                       : QStringList{"export", odd, "--output", folder.filePath("out.csv")};
        const Run result = run(args);
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(sentence), qPrintable(result.err));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("out.csv"))));
    }

    void nativeOptionsAreChecked_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("no instance") << QStringList{"--ashost", "sap1"} << "--ashost needs --sysnr";
        QTest::newRow("bad instance")
            << QStringList{"--ashost", "sap1", "--sysnr", "7"} << "--ashost needs --sysnr";
        QTest::newRow("both servers")
            << QStringList{"--ashost", "sap1", "--sysnr", "00", "--mshost", "ms"}
            << "--ashost or --mshost, not both";
        QTest::newRow("message server alone")
            << QStringList{"--mshost", "ms"} << "--mshost needs --sysid or --msserv";
        QTest::newRow("router alone")
            << QStringList{"--saprouter", "/H/r/S/3299"} << "need --ashost or --mshost";
        QTest::newRow("no user") << QStringList{"--ashost", "sap1", "--sysnr", "00"}
                                 << "needs --user";
        QTest::newRow("no library")
            << QStringList{"--ashost", "sap1", "--sysnr",       "00",
                           "--user",   "ME",   "--rfc-library", "/nonexistent/libsapnwrfc.so"}
            << "Install SAP's NetWeaver RFC library 7.50";
    }
    void nativeOptionsAreChecked()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, sentence);
        const Run result = run(QStringList{"read-table", "T000"} + options);
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(sentence), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }

    void systemsByTheirNames_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errHas");
        const QString landscape = QStringLiteral(ZORV_TEST_DATA "/sap/SAPUILandscape.xml");
        QTest::newRow("SAP Logon's")
            << QStringList{"--system", "DEV Entwicklung", "--landscape", landscape} << 0 << "";
        QTest::newRow("SAP Logon's, older file")
            << QStringList{"--system", "dev entwicklung", "--landscape",
                           ZORV_TEST_DATA "/sap/saplogon.ini"}
            << 0 << "";
        QTest::newRow("Zorv's own") << QStringList{"--system", "Mine"} << 0 << "";
        QTest::newRow("unknown name")
            << QStringList{"--system", "Nowhere", "--landscape", landscape} << 1
            << "names no system called Nowhere";
        QTest::newRow("landscape not XML")
            << QStringList{"--system", "DEV", "--landscape", ZORV_TEST_DATA "/sap/saplogon.ini.txt"}
            << 1 << "does not exist";
    }
    void systemsByTheirNames()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, errHas);
        KnownSystem mine;
        mine.name = QStringLiteral("Mine");
        mine.server.applicationServer = QStringLiteral("localhost");
        mine.server.instanceNumber = QStringLiteral("00");
        QVERIFY(OwnSystems::write(OwnSystems::pathIn(m_home.path()), {mine}));
        const Run result =
            run(QStringList{"read-table", "T000", "--fields", "MANDT,MTEXT", "--delimiter", "|",
                            "--client", "100", "--user", "DEMO", "--password-file", password(),
                            "--rfc-library", ZORV_STANDIN_LIBRARY} +
                options);
        QCOMPARE(result.status, status);
        QVERIFY2(result.err.contains(errHas), qPrintable(result.err));
        if (status == 0)
            QVERIFY2(result.out.contains(QStringLiteral("100|Demo – Vendas & Finanças")),
                     qPrintable(result.out));
    }

    void everyReadModuleWritesTheSameFile_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("modules"); // what the demo offers
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("note");
        QTest::newRow("the widest the system offers")
            << QStringList{} << QByteArray() << "(1 call, /SAPDS/RFC_READ_TABLE2)"
            << "";
        QTest::newRow("RFC_READ_TABLE named")
            << QStringList{"--module", "RFC_READ_TABLE"} << QByteArray() << "(1 call)"
            << "";
        QTest::newRow("a system with RFC_READ_TABLE alone")
            << QStringList{} << QByteArray("classic") << "(1 call)"
            << "";
        QTest::newRow("2048-character lines named in lower case")
            << QStringList{"--module", "/sapds/rfc_read_table"} << QByteArray()
            << "(1 call, /SAPDS/RFC_READ_TABLE)"
            << "";
        QTest::newRow("a module the system lacks")
            << QStringList{"--module", "/BODS/RFC_READ_TABLE2"} << QByteArray() << "(2 calls)"
            << "/BODS/RFC_READ_TABLE2 could not read KNA1 (FUNCTION_NOT_FOUND): it was read with "
               "RFC_READ_TABLE";
        QTest::newRow("8 sessions, 7 rows a call")
            << QStringList{"--module", "RFC_READ_TABLE", "--sessions", "8", "--page-rows", "7"}
            << QByteArray() << "calls)"
            << "";
        QTest::newRow("one session, 7 rows a call")
            << QStringList{"--sessions", "1", "--page-rows", "7"} << QByteArray()
            << "calls, /SAPDS/RFC_READ_TABLE2)"
            << "";
    }
    void everyReadModuleWritesTheSameFile()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, modules);
        QFETCH(QString, calls);
        QFETCH(QString, note);
        const QString query = everyRowQuery();
        QVERIFY(!query.isEmpty());
        const QString classicFile = m_home.filePath(QStringLiteral("classic.csv"));
        const Run classic = run(
            QStringList{"export", query, "--output", classicFile, "--module", "RFC_READ_TABLE"});
        QCOMPARE(classic.status, 0);
        if (!modules.isEmpty())
            qputenv("ZORV_DEMO_MODULES", modules);
        const auto offered = qScopeGuard([] { qunsetenv("ZORV_DEMO_MODULES"); });
        const QString file = m_home.filePath(QStringLiteral("module.csv"));
        const Run result = run(QStringList{"export", query, "--output", file} + options);
        QVERIFY2(result.status == 0, qPrintable(result.err));
        QVERIFY2(result.err.contains(calls), qPrintable(result.err));
        QVERIFY2(note.isEmpty() ? !result.err.contains(QStringLiteral("could not read"))
                                : result.err.contains(note),
                 qPrintable(result.err));
        const QByteArray expected = contents(classicFile);
        QVERIFY(expected.count('\n') > 500);
        QCOMPARE(contents(file), expected);
    }

    // Demo phone numbers begin with "+": a spreadsheet would evaluate them.
    void formulasAsTextMarksOnlyWhatASpreadsheetWouldEvaluate()
    {
        const QString path = m_home.filePath(QStringLiteral("phones.txt"));
        QFile document(path);
        const QByteArray text =
            "MyTableF     phones.csv\r\nsRows          0 \r\nSFI           2 \r\n"
            "ssField  001 C010 KNA1-KUNNR Customer\r\n"
            "ssField  002 C016 KNA1-TELF1 Telephone 1\r\nSOP           0 \r\n";
        QVERIFY(document.open(QIODevice::WriteOnly) && document.write(text) == text.size());
        document.close();
        const QString plainFile = m_home.filePath(QStringLiteral("plain.csv"));
        const QString markedFile = m_home.filePath(QStringLiteral("marked.csv"));
        QCOMPARE(run({"export", path, "--output", plainFile}).status, 0);
        QCOMPARE(run({"export", path, "--output", markedFile, "--formulas-as-text"}).status, 0);
        const QList<QByteArray> plain = contents(plainFile).split('\n');
        const QList<QByteArray> marked = contents(markedFile).split('\n');
        QCOMPARE(marked.size(), plain.size());
        int formulas = 0;
        for (qsizetype i = 0; i < plain.size(); ++i) {
            const QByteArray phone = plain.at(i).mid(plain.at(i).indexOf(';') + 1);
            const bool evaluated = phone.startsWith('+') || phone.startsWith('=') ||
                                   phone.startsWith('-') || phone.startsWith('@');
            formulas += evaluated ? 1 : 0;
            QCOMPARE(marked.at(i), evaluated
                                       ? QByteArray(plain.at(i)).replace(";" + phone, ";'" + phone)
                                       : plain.at(i));
        }
        QVERIFY(formulas > 10);
    }

    void nativeExportIsTheDemosFile_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("rowBudget");
        QTest::addColumn<QByteArray>("failingCall");
        QTest::newRow("one page") << QStringList{} << QByteArray() << QByteArray();
        QTest::newRow("pages of 50")
            << QStringList{"--page-rows", "50"} << QByteArray() << QByteArray();
        QTest::newRow("pages of 50, the connection lost on the way")
            << QStringList{"--page-rows", "50"} << QByteArray() << QByteArray("5");
        QTest::newRow("a row budget, in Portuguese")
            << QStringList{"--page-rows", "400", "--language", "PT"} << QByteArray("120")
            << QByteArray();
    }
    void nativeExportIsTheDemosFile()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, rowBudget);
        QFETCH(QByteArray, failingCall);
        const QString query = everyRowQuery();
        QVERIFY(!query.isEmpty());
        const QString password = this->password();
        QVERIFY(!password.isEmpty());
        if (!rowBudget.isEmpty())
            qputenv("ZORV_DEMO_MAX_ROWS", rowBudget);
        const auto noBudget = qScopeGuard([] {
            qunsetenv("ZORV_DEMO_MAX_ROWS");
            qunsetenv("ZORV_STANDIN_FAIL_CALL");
        });
        const QString demoFile = m_home.filePath(QStringLiteral("demo.csv"));
        const QString nativeFile = m_home.filePath(QStringLiteral("native.csv"));
        const Run demo = run(QStringList{"export", query, "--output", demoFile} + options);
        QCOMPARE(demo.status, 0);
        const Run native =
            run(QStringList{"export", query, "--output", nativeFile, "--ashost", "localhost",
                            "--sysnr", "00", "--client", "100", "--user", "DEMO", "--password-file",
                            password, "--rfc-library", ZORV_STANDIN_LIBRARY} +
                options);
        QVERIFY2(native.status == 0, qPrintable(native.err));
        const QByteArray expected = contents(demoFile);
        QVERIFY(expected.count('\n') > 500);
        QCOMPARE(contents(nativeFile), expected);
    }
};

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_clicommands.moc"
