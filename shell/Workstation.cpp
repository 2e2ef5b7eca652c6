/*
 * Ties the station hold to the ERP session: opening takes the hold, then fixes the session's
 * account set; closing undoes both.
 */
#include "shell/Workstation.h"

Workstation::Workstation() = default;

Workstation::~Workstation()
{
    closeStation();
    m_erp.close();
}

StationHold::Result Workstation::openStation()
{
    // An already open station is closed before the hold is taken again.
    closeStation();
    const StationHold::Result result = m_stationHold.take(m_erp.lastLogin());
    if (result != StationHold::Result::Taken)
        return result;
    m_stationOpen = true;
    m_erp.fixAccountSet({
        [this] { return m_stationHold.stillHeld(); },
        [this](QString* why) { return m_stationHold.retake(why); },
        [this](const QString& why) { emit stationLost(why); },
    });
    return result;
}

void Workstation::closeStation()
{
    m_erp.releaseAccountSet();
    m_stationHold.release();
    m_stationOpen = false;
}
