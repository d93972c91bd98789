// The base service of the network library: every online service extends it,
// so each of them understands "Notify".
service rzsRpc
{
    oneway void Notify(1: string _Message)
}
