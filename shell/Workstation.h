#pragma once
// The program at the counter: it owns the one ERP session and the hold on
// the account set's scanning station for as long as the program runs, and
// every window works on them through a reference. A window that closes
// takes neither with it.
//
// While the scanning station is open its account set is fixed: the session
// reconnects only to the same server and account set, and only after the
// station's hold has been taken again. When that cannot be done the
// station is told (stationLost) and must close; its staged lines stay in
// the account set's staging table.
#include "bookings/StationHold.h"
#include "erp/ErpSession.h"

#include <QObject>

class Workstation : public QObject {
    Q_OBJECT
public:
    Workstation();
    ~Workstation() override;

    ErpSession& erp() { return m_erp; }
    StationHold& stationHold() { return m_stationHold; }

    // Takes the station hold on the account set of the session's last
    // connect and fixes the session's account set. After anything but
    // Taken, stationHold().message(result) says why.
    StationHold::Result openStation();
    // Releases the hold and lets the session follow set.ini again.
    void closeStation();
    bool isStationOpen() const { return m_stationOpen; }

signals:
    // The open station's account set cannot be reached or held again:
    // message is the reason for the clerk. The station closes; the hold
    // is already released.
    void stationLost(const QString& message);

private:
    ErpSession m_erp;
    StationHold m_stationHold;
    bool m_stationOpen = false;
};
