/* Adds its two inputs into its output and counts its calls in its state
   variable; records what it was handed so that tests can look. */
#include <string.h>

#define SEEN 8

double add_seen_init[SEEN];  /* data at init, up to two guard elements */
double add_seen_main[SEEN];  /* data at the last main, before writing */
double add_last_t = -1;
const double* add_first_data = 0;
int add_same_data = 1;       /* every call saw the same array */
int add_calls_init = 0;
int add_calls_main = 0;
int add_calls_pause = 0;
int add_calls_exit = 0;

static void seen(const double* data)
{
    if (!add_first_data)
        add_first_data = data;
    else if (add_first_data != data)
        add_same_data = 0;
}

int add_init(double t, double* data)
{
    (void)t;
    seen(data);
    memcpy(add_seen_init, data, sizeof add_seen_init);
    ++add_calls_init;
    return 0;
}

int add_main(double t, double* data)
{
    seen(data);
    memcpy(add_seen_main, data, sizeof add_seen_main);
    add_last_t = t;
    data[2] = data[0] + data[1];
    data[3] += 1;
    ++add_calls_main;
    return 0;
}

void add_pause(void)
{
    ++add_calls_pause;
}

void add_exit(void)
{
    ++add_calls_exit;
}
