#pragma once
// The maker's database-server session library. On this platform the database
// address of server mode is a folder (a setting), and the same table engine
// works there: once the address is set, bare table names resolve in it.
//
// Settings: VENTORIXS.INI of the program folder, section [SERVER]:
//   server_drive  the server drive as text (empty when not set)
//   db_adresa     the database folder of server mode (empty: the data folder)
//   rezim         the data mode of the last start ("LOC" or "ADS"), written here
// Server mode is the marker file ADS of the program folder, as at start.
#include <memory>
#include <string>

namespace ventorixs {

// VENTORIXS.INI of the program folder.
std::string settings_file();
// True when the marker ADS exists in the program folder.
bool server_mode();

// The server drive of the settings ("" when not set).
std::string SERVER_DRIVE();

// True when the database folder of server mode exists and can be read and
// written. Shows nothing.
bool PROVERI_PRISTUP_SERVERU();

// The database address: in server mode the folder of db_adresa (the data folder
// when not set), in local mode the data folder. Shows nothing.
std::string __DB_PUT();

// Makes the address of __DB_PUT the folder in which bare table names resolve
// (the data folder of the process and of the programs it starts). False, with
// nothing changed, when that folder does not exist.
bool __BAZA();

// Switch-overs: true when the last start worked in the other mode (the mode is
// recorded now); the caller then resolves the address again. False on the
// first start and when the mode is unchanged.
bool NAPRAVI_PRELAZ_SA_LOC_NA_ADS();
bool NAPRAVI_PRELAZ_SA_ADS_NA_LOC();

// An open server session: the database folder it was opened on.
class ServerSession {
public:
    explicit ServerSession(std::string folder) : folder_(std::move(folder)) {}
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    const std::string& folder() const { return folder_; }
    bool connected() const { return connected_; }
    // Ends the session; later calls do nothing.
    void disconnect() { connected_ = false; }

private:
    std::string folder_;     // the database folder
    bool connected_ = true;  // false once disconnected
};

// Opens the server session on the database folder (the drive and the counter
// are the caller's and are not used). Nothing when the folder cannot be reached.
std::shared_ptr<ServerSession> ADS__OPEN_VENTORIX(const std::string& drive, int counter);

// Ends the session (when there is one) and forgets it.
void ADS__CLOSE_VENTORIX(const std::string& drive, std::shared_ptr<ServerSession>& session, int counter);

}  // namespace ventorixs
