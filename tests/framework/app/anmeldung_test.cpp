// Signing in to a PostgreSQL server of the test's own: the client library's sources of a
// password (password file, PGPASSWORD, service file), the local socket with peer authentication
// for a URL without host, the window's question for a missing password, and a password given with
// the URL that no error, log line or protocol row shows.
#include "framework/app/dialoge.h"
#include "framework/app/info.h"
#include "framework/core/fehler.h"
#include "framework/core/geheimnis.h"
#include "framework/db/connection.h"
#include "framework/db/migrations.h"
#include "tests/support/eigenerserver.h"
#include "tests/support/skriptinteraktion.h"
#include "tests/support/umgebung.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The first row of sql on a connection of its own to url.
QStringList Zeile(const TDbUrl& url, const QString& sql)
{
    const auto schliessen = qScopeGuard([] { TZEP_Connection::Schliessen(QStringLiteral("anmeldung")); });
    QSqlQuery q(TZEP_Connection::Oeffnen(url, QStringLiteral("anmeldung")));
    QStringList r;
    if (q.exec(sql) && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i).toString();
    return r;
}

TEST(Anmeldung, TheClientLibrarysSourcesGiveThePasswordAndNoHostMeansTheSocket)
{
    EIGENER_SERVER(s);
    // the home folder's password file must not help
    const TUmgebung keineDatei("PGPASSFILE", "/gibt/es/nicht");
    const QString wer = QStringLiteral("SELECT current_user, ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
    const TDbUrl tcp = TDbUrl::Parse(s.Url(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(PasswortFehlt(tcp));
    EXPECT_THROW(Zeile(tcp, wer), EORVFehler);
    {
        const TUmgebung wort("PGPASSWORD", TEigenerServer::Passwort);
        EXPECT_FALSE(PasswortFehlt(tcp));
        EXPECT_EQ(Zeile(tcp, wer).value(0), TEigenerServer::Benutzer);
    }
    const QByteArray datei = s.Passwortdatei().toLocal8Bit();
    const TUmgebung passwortdatei("PGPASSFILE", datei.constData());
    EXPECT_FALSE(PasswortFehlt(tcp));
    EXPECT_EQ(Zeile(tcp, wer), (QStringList{TEigenerServer::Benutzer, "true"})) << "TLS where the server offers it";

    // a service file names server, database and user; the URL adds TLS parameters
    const QString dienste = s.Socket() + "/pg_service.conf";
    QFile f(dienste);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("[kalmet_test]\nhost=127.0.0.1\nport=%1\ndbname=%2\nuser=%3\n")
                .arg(s.Port())
                .arg(TEigenerServer::Datenbank, TEigenerServer::Benutzer)
                .toUtf8());
    f.close();
    const QByteArray dienstePfad = dienste.toLocal8Bit();
    const TUmgebung dienstdatei("PGSERVICEFILE", dienstePfad.constData());
    EXPECT_EQ(Zeile(TDbUrl::Parse("service:kalmet_test"), wer).value(0), TEigenerServer::Benutzer);
    const QString dienst = "postgresql:///?service=kalmet_test&sslmode=verify-ca&sslrootcert=";
    EXPECT_EQ(Zeile(TDbUrl::Parse(dienst + s.Wurzel()), wer), (QStringList{TEigenerServer::Benutzer, "true"}));
    EXPECT_THROW(Zeile(TDbUrl::Parse(dienst + s.FremdeWurzel()), wer), EORVFehler) << "a root that did not sign";

    // no host: the socket, where the server knows the operating-system user without a password
    const QByteArray port = QByteArray::number(s.Port());
    const QByteArray socket = s.Socket().toLocal8Bit();
    const TUmgebung pghost("PGHOST", socket.constData());
    const TUmgebung pgport("PGPORT", port.constData());
    const TDbUrl lokal = TDbUrl::Parse(QString("postgresql:///%1").arg(TEigenerServer::Datenbank));
    EXPECT_TRUE(lokal.Host.isEmpty());
    EXPECT_EQ(Zeile(lokal, "SELECT current_user, inet_server_addr() IS NULL"),
              (QStringList{QString::fromLocal8Bit(getpwuid(geteuid())->pw_name), "true"}));
}

// A URL that cannot be read never shows its password, whatever characters the password holds.
TEST(Anmeldung, AnUnreadableUrlHidesItsPassword)
{
    for (const QString url : {"postgresql://u:ge/heim@host/db?falsch=1", "postgresql://u:ge@heim@host/db?falsch=1",
                              "postgresql://u:ge/heim@host:x/db"})
        try {
            TDbUrl::Parse(url);
            ADD_FAILURE() << qPrintable(url);
        } catch (const EORVFehler& e) {
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains("heim")) << e.what();
        }
}

TEST(Anmeldung, TheWindowAsksForAMissingPasswordAndNoTextShowsAPasswordOfTheUrl)
{
    EIGENER_SERVER(s);
    const TUmgebung keineDatei("PGPASSFILE", "/gibt/es/nicht");
    TSkriptInteraktion skript;
    const TDbUrl url = TDbUrl::Parse(s.Url(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(PasswortErfragen(url).Password.isEmpty()) << "nobody typed one";
    skript.PasswortAntwort = TEigenerServer::Passwort;
    const TDbUrl mitPasswort = PasswortErfragen(url);
    EXPECT_EQ(mitPasswort.Password, TEigenerServer::Passwort);
    EXPECT_TRUE(skript.Enthaelt("verlangt ein Passwort")) << "asked";
    TZEP_Connection::Configure(mitPasswort);
    MigrationenAusfuehren(TZEP_Connection::Database());

    // a wrong password with the URL, and one in a URL without database
    const QString falsch = "Falsch-Geheim-42";
    try {
        TZEP_Connection::Oeffnen(TDbUrl::Parse(s.Url("127.0.0.1").replace("kalmet_pw@", "kalmet_pw:" + falsch + "@")), "falsch");
        ADD_FAILURE() << "a wrong password opens";
    } catch (const EORVFehler& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("nicht erreichbar")) << e.what();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(falsch)) << e.what();
        ORVInfo().RegisterException("Anmeldung", e, false);
    }
    TZEP_Connection::Schliessen("falsch");
    try {
        TDbUrl::Parse(QString("postgresql://kalmet_pw:Anderes-Geheim@127.0.0.1:%1").arg(s.Port()));
        ADD_FAILURE() << "a URL without database";
    } catch (const EORVFehler& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains("Anderes-Geheim")) << e.what();
        ORVInfo().RegisterException("Anmeldung", e, false);
    }
    QStringList zeilen;
    TZEP_Connection::Lesen("Anmeldung", "SELECT text FROM protokoll WHERE text LIKE 'Anmeldung%'", {},
                           [&](const QSqlQuery& q) { zeilen << q.value(0).toString(); });
    ASSERT_EQ(zeilen.size(), 2) << qPrintable(zeilen.join('\n'));
    for (const QString& z : zeilen)
        EXPECT_FALSE(z.contains(falsch) || z.contains("Anderes-Geheim")) << qPrintable(z);

    // closing the window forgets the password typed in
    TZEP_Connection::PasswortVergessen();
    EXPECT_TRUE(TZEP_Connection::Url().Password.isEmpty());
    EXPECT_EQ(OhneGeheimnisse(TEigenerServer::Passwort), TEigenerServer::Passwort);
    TZEP_Connection::CloseThreadConnection();
}

}
