#pragma once
// The select-list columns that name a UNAMES row (alias U) as printed documents show their user: CREATEDBY
// "Last, First" (either alone when the other is empty) and CREATEDBYFIRSTLAST "First Last".

namespace core {

inline constexpr const char* kPrintedUserNameColumns =
    "cast(case when coalesce(U.LASTNAME, '') = '' then coalesce(U.FIRSTNAME, '') "
    "when coalesce(U.FIRSTNAME, '') = '' then U.LASTNAME "
    "else U.LASTNAME || ', ' || U.FIRSTNAME end as varchar(102)) CREATEDBY, "
    "cast(trim(coalesce(U.FIRSTNAME, '') || ' ' || coalesce(U.LASTNAME, '')) as varchar(101)) CREATEDBYFIRSTLAST";

}  // namespace core
