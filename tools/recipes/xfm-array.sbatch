#!/bin/bash
# Four array tasks, each its share of manifest.txt (paths relative to the
# directory this is submitted from, which every node must see). Submit it
# again after a cancel or a failure: what is there is kept, the rest done.
#SBATCH --job-name=xfm-glistra
#SBATCH --array=0-3
#SBATCH --cpus-per-task=2
#SBATCH --output=xfm-%A_%a.log
xfm batch glistra --manifest manifest.txt -o processed --preset "Just a touch" \
    --shard slurm --skip-existing -j "$SLURM_CPUS_PER_TASK" \
    --report "report-$SLURM_ARRAY_TASK_ID.jsonl"
