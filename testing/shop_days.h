#pragma once
// The days from today to the first shop day on or after it, by the default calendar's open weekdays and its
// vacations: what a date counted "from today" starts from when today is a closed day (a weekend, say).
namespace testing_support {

inline constexpr const char* kDaysToFirstShopDay =
    "WITH RECURSIVE N (K) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT K + 1 FROM N WHERE K < 31) "
    "SELECT MIN(N.K) FROM N CROSS JOIN SP_SHOP_WEEK(NULL, NULL, NULL, NULL, NULL, NULL, NULL) W "
    "WHERE SUBSTRING(W.WEEK FROM EXTRACT(WEEKDAY FROM CURRENT_DATE + N.K) + 1 FOR 1) = 'T' AND NOT EXISTS "
    "(SELECT 1 FROM VACATIONS V WHERE V.FROMDATE < CURRENT_DATE + N.K + 1 AND V.ENDDATE >= CURRENT_DATE + N.K)";

}  // namespace testing_support
