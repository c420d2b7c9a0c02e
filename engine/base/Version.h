#pragma once
// The release both deliverables report: the library through ZQ9_GetInfo,
// the program in its about box, support text and update check.

constexpr int kZq9Version = 3;
constexpr int kZq9Revision = 0;
constexpr int kZq9Core = 1;
constexpr int kZq9Build = 1;
constexpr const char* kZq9Date = "12/16/2026";
