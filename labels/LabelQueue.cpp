#include "labels/LabelQueue.h"

LabelQueue::Fates LabelQueue::judge(const std::vector<int>& finalStates, bool queueGone, bool queueStopped)
{
    Fates fates;
    for (std::size_t i = 0; i < finalStates.size(); ++i) {
        const int state = finalStates[i];
        const int job = int(i);
        if (state == Completed)
            continue;
        if (state == Canceled || state == Aborted)
            fates.lost.append({job, Problem::Aborted});
        else if (state == Unread || queueGone)
            // The queue was deleted or the server went away: nobody can say
            // whether this label came out.
            fates.lost.append({job, Problem::Unknown});
        else if (queueStopped && (state == Pending || state == Held)) {
            // A queue that stopped under the run holds the jobs it has not
            // printed: they are taken back so that they do not come out
            // later unannounced.
            fates.withdraw.append(job);
            fates.lost.append({job, Problem::Paused});
        } else
            ++fates.waiting;
    }
    return fates;
}
