#include "sdata.h"

namespace {

std::string& errFile()
{
    static std::string path = "error.txt";
    return path;
}

} // namespace

SDATA_ROW* SDATA_E::Table(int type)
{
    switch (type) {
    case PART_CNS: return SDATA_CNS_ROWS;
    case PART_ELM: return SDATA_ELM_ROWS;
    case PART_ION: return SDATA_ION_ROWS;
    default: return nullptr;
    }
}

int SDATA_E::LastRow(int type)
{
    switch (type) {
    case PART_CNS: return SDATA_CNS_COUNT - 1;
    case PART_ELM: return SDATA_ELM_COUNT - 1;
    case PART_ION: return SDATA_ION_COUNT - 1;
    default: return -1;
    }
}

SDATA_ROW* SDATA_P::Table(int type)
{
    switch (type) {
    case PART_PHS: return SDATA_PHS_ROWS;
    case PART_EXC: return SDATA_EXC_ROWS;
    case PART_SUR: return SDATA_SUR_ROWS;
    default: return nullptr;
    }
}

int SDATA_P::LastRow(int type)
{
    switch (type) {
    case PART_PHS: return SDATA_PHS_COUNT - 1;
    case PART_EXC: return SDATA_EXC_COUNT - 1;
    case PART_SUR: return SDATA_SUR_COUNT - 1;
    default: return -1;
    }
}

SDATA_ROW* SDATA_R::Table(int type)
{
    return type == PART_REA ? SDATA_REA_ROWS : nullptr;
}

int SDATA_R::LastRow(int type)
{
    return type == PART_REA ? SDATA_REA_COUNT - 1 : -1;
}

SDATA_ROW* SDATA::Table(int type)
{
    switch (type) {
    case PART_CNS:
    case PART_ELM:
    case PART_ION: return SDATA_E::Table(type);
    case PART_PHS:
    case PART_EXC:
    case PART_SUR: return SDATA_P::Table(type);
    case PART_REA: return SDATA_R::Table(type);
    default: return nullptr;
    }
}

int SDATA::LastRow(int type)
{
    switch (type) {
    case PART_CNS:
    case PART_ELM:
    case PART_ION: return SDATA_E::LastRow(type);
    case PART_PHS:
    case PART_EXC:
    case PART_SUR: return SDATA_P::LastRow(type);
    case PART_REA: return SDATA_R::LastRow(type);
    default: return -1;
    }
}

const char* SDATA::Code(int type)
{
    static const char* const codes[] = {"CNS", "ELM", "PHS", "ION", "EXC", "REA", "SUR"};
    return type >= 0 && type <= 6 ? codes[type] : "NULL";
}

const std::string& SDATA::ErrFile()
{
    return errFile();
}

void SDATA::SetErrFile(const std::string& path)
{
    errFile() = path;
}
