/* Fails: init returns 3, main returns 7. It also answers to the adder's
   init name, so that loading it in the adder's place shows. */
int bad_init(double t, double* data)
{
    (void)t;
    (void)data;
    return 3;
}

int bad_main(double t, double* data)
{
    (void)t;
    (void)data;
    return 7;
}

int add_init(double t, double* data)
{
    return bad_init(t, data);
}
