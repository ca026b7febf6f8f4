#include "authorisation/ChangeGuards.h"

#include <gtest/gtest.h>

using namespace tvx;

namespace {

struct HoursCase {
    const char* hours;
    QTime now;
    const char* refusal; // empty: allowed
};

// The allowed hours: the window's last minute is inside, a window past
// midnight wraps, a setting of another form refuses and names itself.
TEST(ChangeGuards, AllowedHours)
{
    const HoursCase cases[] = {
        {"07:00-17:00", QTime(7, 0), ""},
        {"07:00-17:00", QTime(17, 0, 59), ""},
        {"07:00-17:00", QTime(17, 1), "sekarang 17:01, jam yang diizinkan 07:00-17:00"},
        {"7:00 - 17:00", QTime(6, 59, 59), "sekarang 06:59, jam yang diizinkan 07:00-17:00"},
        {"22:00-06:00", QTime(23, 30), ""},
        {"22:00-06:00", QTime(5, 10), ""},
        {"22:00-06:00", QTime(12, 0), "sekarang 12:00, jam yang diizinkan 22:00-06:00"},
        {"07.00-17.00", QTime(9, 0), "setting GuardHours \"07.00-17.00\" tidak sah (bentuknya HH:MM-HH:MM)"},
        {"07:00-25:00", QTime(9, 0), "setting GuardHours \"07:00-25:00\" tidak sah (bentuknya HH:MM-HH:MM)"},
        {"07:00", QTime(9, 0), "setting GuardHours \"07:00\" tidak sah (bentuknya HH:MM-HH:MM)"},
    };
    for (const HoursCase& c : cases)
        EXPECT_EQ(HoursRefusal(c.hours, c.now), QString::fromUtf8(c.refusal))
            << c.hours << " at " << c.now.toString().toStdString();
}

} // namespace
