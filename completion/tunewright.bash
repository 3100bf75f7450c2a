# bash completion for tunewright                           -*- shell-script -*-
#
# Needs nothing of the bash-completion package, which loads it by the
# command's name: the words bash split at "=" and ":" are joined again here,
# and the candidates come from compgen.

# The paths under `word` that compgen's -f finds and `test` accepts (-d for
# directories, -f for regular files), a line each; a leading ~/ stays as
# typed.
_tunewright_paths() {
    local word=$1 path
    shift
    while IFS= read -r path; do
        local real=${path/#\~\//$HOME/}
        local t
        for t in "$@"; do
            if test "$t" "$real"; then
                printf '%s\n' "$path"
                break
            fi
        done
    done < <(compgen -f -- "$word")
}

_tunewright() {
    # The words up to the cursor, with "--sort=fi" and "C=/mnt" whole: bash
    # splits them at each character of COMP_WORDBREAKS, "=" and ":" among
    # them by default.
    local breaks=${COMP_WORDBREAKS//[!=:]/}
    local line=$COMP_LINE words=() i w split=false
    for ((i = 0; i <= COMP_CWORD; i++)); do
        w=${COMP_WORDS[i]-}
        local spaced=false
        if [[ $line == [[:space:]]* ]]; then
            spaced=true
            line=${line#"${line%%[![:space:]]*}"}
        fi
        line=${line#"$w"}
        local is_break=false
        [[ -n $breaks && -n $w && -z ${w//[$breaks]/} ]] && is_break=true
        if ((i > 0)) && ! $spaced && { $is_break || $split; }; then
            words[${#words[@]} - 1]+=$w
        else
            words+=("$w")
        fi
        split=$is_break
    done
    local cur=${words[${#words[@]} - 1]} prev=''
    ((${#words[@]} > 1)) && prev=${words[${#words[@]} - 2]}
    # Bash puts a candidate in place of the last piece it split only: the
    # rest of `cur` is cut off the candidates at the end.
    local piece=${COMP_WORDS[COMP_CWORD]-}
    [[ -n $breaks && -n $piece && -z ${piece//[$breaks]/} ]] && piece=
    local kept=${cur:0:${#cur}-${#piece}}

    # What the words before the current one gave: a playlist command (which
    # takes a FILE), an operand already, the end of the options.
    local command=false operands=0 ended=false
    for ((i = 1; i < ${#words[@]} - 1; i++)); do
        w=${words[i]}
        if $ended; then
            ((++operands))
            continue
        fi
        case $w in
            --) ended=true ;;
            -d | --drive | -s | --sound) ((++i)) ;;
            --sort | --new-from)
                command=true
                ((++i))
                ;;
            --list | --check | --fix | --missing | --sort=* | --new-from=*) command=true ;;
            -*) ;;
            *) ((++operands)) ;;
        esac
    done

    # The option whose value is being typed, and the value so far.
    local option='' value=$cur lead=''
    if ! $ended; then
        case $prev in
            -d | --drive | -s | --sound | --sort | --new-from) option=$prev ;;
        esac
        if [[ -z $option && $cur == --*=* ]]; then
            option=${cur%%=*}
            lead=$option=
            value=${cur#*=}
        fi
    fi

    local replies=() paths=false
    case $option in
        -s | --sound) mapfile -t replies < <(compgen -W 'auto device bell off' -- "$value") ;;
        --sort) mapfile -t replies < <(compgen -W 'file title' -- "$value") ;;
        -d | --drive)
            # L= first, then a directory or a disk image file.
            if [[ $value == [A-Za-z]=* ]]; then
                lead+=${value:0:2}
                mapfile -t replies < <(_tunewright_paths "${value:2}" -d -f)
                paths=true
            elif [[ -z $value ]]; then
                replies=({A..Z}'=')
            elif [[ $value == [A-Za-z] ]]; then
                replies=("$value=")
            fi
            ;;
        --dosbox)
            mapfile -t replies < <(compgen -f -- "$value")
            paths=true
            ;;
        --new-from)
            mapfile -t replies < <(compgen -d -- "$value")
            paths=true
            ;;
        '')
            # An empty word before any command gets the options too.
            local options=false
            if ! $ended && ((operands == 0)); then
                [[ $cur == -* ]] && options=true
                [[ -z $cur ]] && ! $command && options=true
            fi
            if $options; then
                mapfile -t replies < <(compgen -W '-d --drive --dosbox --dosbox= --drives
                    -s --sound --ascii -h --help -V --version --list --json --check --fix --sort=
                    --missing --new-from= --replace --' -- "$cur")
            elif $command && ((operands == 0)); then
                mapfile -t replies < <(compgen -f -- "$cur")
                paths=true
            fi
            ;;
    esac

    COMPREPLY=()
    local reply
    for reply in "${replies[@]}"; do
        reply=$lead$reply
        COMPREPLY+=("${reply:${#kept}}")
    done
    # A directory gets its slash and a name with a space its quotes; an
    # option or a drive letter that wants its value goes on without a space.
    if $paths; then
        compopt -o filenames
    elif [[ ${COMPREPLY[*]} == *= || ${COMPREPLY[*]} == *'= '* ]]; then
        compopt -o nospace
    fi
}
complete -F _tunewright tunewright
