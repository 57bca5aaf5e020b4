#pragma once

#include <QStringList>
#include <functional>

// Runs change (typically a post of QKCollageViewAddMatterNotification) and
// answers the identifies of the photos it added to the catalogue's photo list,
// newest first. The photo panel may refuse some of the files it is given, so
// the count of files offered says nothing about how many photos arrived: only
// photos present afterwards that were not present before are answered, and
// none when nothing was added.
QStringList QKIdentifiesOfMattersAddedBy(const std::function<void()>& change);
