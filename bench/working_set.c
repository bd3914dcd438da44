/* Prints what Windows reports of a running program's memory (working set,
 * peak working set, private bytes), for the Windows bench under Wine:
 *   working_set.exe NAME.exe
 * Exit codes: 0 found, 1 no such program running, 2 wrong usage. */
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <stdio.h>
#include <wchar.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        fwprintf(stderr, L"usage: working_set NAME.exe\n");
        return 2;
    }
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {.dwSize = sizeof entry};
    int found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, argv[1]) != 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
        PROCESS_MEMORY_COUNTERS_EX counters = {.cb = sizeof counters};
        if (process && GetProcessMemoryInfo(process, (PROCESS_MEMORY_COUNTERS*)&counters, sizeof counters)) {
            wprintf(L"%ls: working set %llu KiB, peak %llu KiB, private %llu KiB\n", entry.szExeFile,
                    (unsigned long long)counters.WorkingSetSize / 1024, (unsigned long long)counters.PeakWorkingSetSize / 1024,
                    (unsigned long long)counters.PrivateUsage / 1024);
            found = 1;
        }
        if (process)
            CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found ? 0 : 1;
}
