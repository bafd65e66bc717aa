#pragma once

// Stands for the platform serializer's streaming context, which the record's default-setting
// operations receive and ignore; it keeps their signatures those of the stored classes.
struct StreamingContext {};
