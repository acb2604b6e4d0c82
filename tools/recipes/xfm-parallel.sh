#!/bin/sh
# Sixteen shares of manifest.txt over the ssh logins in hosts.txt, one a line
# ("4/node1" runs four shares at a time on node1; ":" is this machine), which
# see this directory under the same path and have xfm installed. Run it
# again after a failure: what is there is kept, the rest done.
shards=16
seq "$shards" | parallel --sshloginfile hosts.txt --workdir "$PWD" -q \
    xfm batch glistra --manifest manifest.txt -o processed --preset "Just a touch" \
    --shard {}/"$shards" --skip-existing -j 1 --report report-{}.jsonl
