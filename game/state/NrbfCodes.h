#pragma once
#include <cstdint>

// The codes of the MS-NRBF stream (the platform's BinaryFormatter) that the save file is written
// in: one list for the reader and the writer, so the two cannot come to disagree on a byte.
namespace nrbf {

// Record types.
constexpr uint8_t SerializedStreamHeader = 0;
constexpr uint8_t ClassWithId = 1;
constexpr uint8_t SystemClassWithMembers = 2;
constexpr uint8_t ClassWithMembers = 3;
constexpr uint8_t SystemClassWithMembersAndTypes = 4;
constexpr uint8_t ClassWithMembersAndTypes = 5;
constexpr uint8_t BinaryObjectString = 6;
constexpr uint8_t BinaryArray = 7;
constexpr uint8_t MemberPrimitiveTyped = 8;
constexpr uint8_t MemberReference = 9;
constexpr uint8_t ObjectNull = 10;
constexpr uint8_t MessageEnd = 11;
constexpr uint8_t BinaryLibrary = 12;
constexpr uint8_t ObjectNullMultiple256 = 13;
constexpr uint8_t ObjectNullMultiple = 14;
constexpr uint8_t ArraySinglePrimitive = 15;
constexpr uint8_t ArraySingleObject = 16;
constexpr uint8_t ArraySingleString = 17;

// Binary types of members and array elements.
constexpr uint8_t TypePrimitive = 0;
constexpr uint8_t TypeString = 1;
constexpr uint8_t TypeObject = 2;
constexpr uint8_t TypeSystemClass = 3;
constexpr uint8_t TypeClass = 4;
constexpr uint8_t TypePrimitiveArray = 7;

// Primitive types.
constexpr uint8_t PrimitiveBoolean = 1;
constexpr uint8_t PrimitiveChar = 3;
constexpr uint8_t PrimitiveDecimal = 5;
constexpr uint8_t PrimitiveInt32 = 8;
constexpr uint8_t PrimitiveSingle = 11;

// A BinaryArray's shape: one dimension, from index 0.
constexpr uint8_t ArrayTypeSingle = 0;

} // namespace nrbf
