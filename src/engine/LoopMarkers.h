#pragma once
// The loop-marker controllers: global loop (111/118 start, 119 end), section loop (116 start with a
// repeat count, 117 end) and the QEL convention (2 and 4 with value 0). Each leaves the text and colour
// of its message-view row.
#include <cstdint>
#include <string>

void GlobalLoopStart(std::string& text, int32_t& colour);
void GlobalLoopEnd(std::string& text, int32_t& colour);
void SectionLoopStart(uint8_t value, std::string& text, int32_t& colour);
void SectionLoopEnd(std::string& text, int32_t& colour);
void QELLoopStart(std::string& text, int32_t& colour);
void QELLoopEnd(std::string& text, int32_t& colour);
